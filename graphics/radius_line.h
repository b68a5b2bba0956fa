#pragma once
// The radius lines that negative limit angles ask for.

#include <cstdint>

#include "graphics/screen.h"

namespace arcdemo::graphics {

// A straight line from an arc's point (x0, y0) to the centre pixel, both ends
// included, every pixel through the window test.
void draw_radius_line(Screen& screen, std::int32_t x0, std::int32_t y0, std::int32_t xc,
                      std::int32_t yc);

}  // namespace arcdemo::graphics
