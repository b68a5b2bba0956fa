/*
 * Plots a line with integer error steps; pixels outside the window are still walked, so the loop
 * ends only at the centre.
 */
#include "graphics/radius_line.h"

#include <cstdlib>

namespace arcdemo::graphics {

// Bresenham's line, stepping from the arc's point towards the centre.
void draw_radius_line(Screen& screen, std::int32_t x0, std::int32_t y0, std::int32_t xc,
                      std::int32_t yc) {
  const std::int32_t dx = std::abs(xc - x0);
  const std::int32_t dy = -std::abs(yc - y0);
  const std::int32_t sx = x0 < xc ? 1 : -1;
  const std::int32_t sy = y0 < yc ? 1 : -1;
  std::int32_t error = dx + dy;
  std::int32_t x = x0;
  std::int32_t y = y0;
  for (;;) {
    screen.set_pixel_clipped(x, y);
    if (x == xc && y == yc) break;
    // Both tests use this one value, so a step may be diagonal: with dx = 3 and dy = -1, error 1
    // moves x and y.
    const std::int32_t doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x += sx;
    }
    if (doubled <= dx) {
      error += dx;
      y += sy;
    }
  }
}

}  // namespace arcdemo::graphics
