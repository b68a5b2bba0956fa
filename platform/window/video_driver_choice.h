#pragma once
// Which of the video drivers SDL would try it is handed, once the Wayland
// display has been asked what it offers:
//  - a Wayland display without a seat is left out (SDL 2.26 would crash on
//    it), so the X11 display, if one is known, serves instead;
//  - where an output has a scale of 2 or more, Wayland comes before X11 (the
//    program's own choice only, never the user's SDL_VIDEODRIVER): there the
//    Wayland surface is drawn in whole device pixels and an X11 window is
//    enlarged and smoothed by the compositor. On outputs of scale 1 both are
//    exact, and X11 stays first: it starts in about a quarter of the time and a
//    tenth of the memory, with no OpenGL.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/wayland_display.h"

namespace arcdemo::platform {

// The names of a comma-separated SDL_VIDEODRIVER list, blanks trimmed.
std::vector<std::string> driver_list(std::string_view drivers);
std::string joined_driver_list(const std::vector<std::string>& drivers);

bool is_wayland_driver(std::string_view driver);

// `drivers` in SDL's order; `offer` none when the display was not asked or
// did not answer (SDL then finds out for itself); `users_order` when the
// list is SDL_VIDEODRIVER's.
std::vector<std::string> drivers_for_wayland_offer(std::vector<std::string> drivers,
                                                   const std::optional<WaylandDisplayOffer>& offer,
                                                   bool users_order);

}  // namespace arcdemo::platform
