#pragma once

#include <array>

#include "graphics/mode.h"

namespace arcdemo::graphics {

// 640 columns x 480 rows of colour indexes; x grows to the right, y downwards.
struct FrameBuffer {
  std::array<ColourIndex, screen_width * screen_height> pixels{};

  ColourIndex at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y * screen_width + x)];
  }
  void set(int x, int y, ColourIndex colour) {
    pixels[static_cast<std::size_t>(y * screen_width + x)] = colour;
  }
};

}  // namespace arcdemo::graphics
