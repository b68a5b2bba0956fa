#pragma once
// Where the 640x480 picture goes: the window's starting size and the
// picture's rectangle inside a window of any size. Pure functions, so the
// layout can be checked without opening a window.

#include <optional>

#include "platform/presentation/pixel_rect.h"

namespace arcdemo::platform {

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

constexpr int largest_window_scale = 8;

// The whole factor by which the 640x480 picture is enlarged for the window
// at start. A requested factor is taken as it is; otherwise the largest one
// (up to largest_window_scale) whose window, with room left for its frame and
// title bar, fits in the usable part of the desktop; never less than 1.
int choose_window_scale(Size usable_desktop, std::optional<int> requested_scale);

// The picture's rectangle in drawable pixels, for a window of window_size
// (screen units) whose drawable area is drawable_size (pixels; larger than
// the window on a high-density display). The picture keeps its 4:3 shape,
// is enlarged by the largest whole factor that fits and is centred; a
// drawable smaller than 640x480 gets the largest 4:3 rectangle that fits. A
// drawable of unknown (zero) size is taken to be the window's size.
PixelRect picture_rect(Size window_size, Size drawable_size);

}  // namespace arcdemo::platform
