#pragma once
// What a Wayland display offers, asked over a connection of our own before
// SDL is handed the display. SDL 2.26's Wayland driver assumes a seat (a
// keyboard and pointer): on a compositor without one (weston's headless
// back end) its video start dies by SIGSEGV. And an output of scale 2 or
// more is where the X11 driver's window, drawn by XWayland at scale 1, is
// enlarged and smoothed by the compositor, while the Wayland driver's
// surface gets whole device pixels.

#include <optional>

namespace arcdemo::platform {

struct WaylandDisplayOffer {
  bool has_seat = false;
  int largest_output_scale = 1;
  friend bool operator==(const WaylandDisplayOffer&, const WaylandDisplayOffer&) = default;
};

// Connects to the display WAYLAND_DISPLAY names and asks. None when it
// cannot be reached, or when it is known only by a WAYLAND_SOCKET handed
// over, which one connection alone may use.
std::optional<WaylandDisplayOffer> ask_wayland_display();

}  // namespace arcdemo::platform
