/*
 * Computes the window's starting scale and the picture's place inside a window, in whole-number
 * arithmetic and without any state. Both functions take the smaller of the horizontal and vertical
 * fits, so neither side overflows.
 */
#include "platform/presentation/window_viewport.h"

#include <algorithm>

#include "graphics/mode.h"

namespace arcdemo::platform {
namespace {

using graphics::screen_height;
using graphics::screen_width;

// Room kept free around a window at start for its frame and title bar.
constexpr int frame_allowance_width_px = 32;
constexpr int frame_allowance_height_px = 64;

bool has_area(Size size) { return size.width > 0 && size.height > 0; }

}  // namespace

int choose_window_scale(Size usable_desktop, std::optional<int> requested_scale) {
  if (requested_scale) return *requested_scale;
  const int by_width = (usable_desktop.width - frame_allowance_width_px) / screen_width;
  // A 1366x768 desktop gives 1334 / 640 = 2 by width but 704 / 480 = 1 by height, so the scale is
  // 1. A desktop too small for either gives 0 or less, which the clamp raises to 1.
  const int by_height = (usable_desktop.height - frame_allowance_height_px) / screen_height;
  return std::clamp(std::min(by_width, by_height), 1, largest_window_scale);
}

PixelRect picture_rect(Size window_size, Size drawable_size) {
  const Size area = has_area(drawable_size) ? drawable_size : window_size;
  if (!has_area(area)) return {};

  int width = 0;
  int height = 0;
  const int whole_scale = std::min(area.width / screen_width, area.height / screen_height);
  if (whole_scale >= 1) {
    width = screen_width * whole_scale;
    height = screen_height * whole_scale;
  } else if (area.width * screen_height <= area.height * screen_width) {
    // Narrower than 4:3: the width decides.
    width = area.width;
    // A 600x480 area gives 600 * 480 / 640 = 450 lines, centred with 15 free above and below.
    height = area.width * screen_height / screen_width;
  } else {
    height = area.height;
    width = area.height * screen_width / screen_height;
  }
  return {(area.width - width) / 2, (area.height - height) / 2, width, height};
}

}  // namespace arcdemo::platform
