#pragma once
// The midpoint walk: every point of the first octant, each mirrored into all
// eight octants and chosen by its perimeter position. It serves every figure
// and is the reference for the direct path.

#include <cstdint>

#include "graphics/arc_figure.h"

namespace arcdemo::graphics {

// Steps over the first octant from (0, r) and hands each point with its
// decision value to visit(x, y, d), the last one where x >= y. The decision
// value d is 32-bit, so above radius 16556 the walk still follows the true
// circle instead of a wrapped 16-bit value.
template <typename Visit>
void walk_first_octant(std::int32_t r, Visit&& visit) {
  std::int32_t x = 0;
  std::int32_t y = r;
  std::int32_t d = 1 - r;
  for (;;) {
    visit(x, y, d);
    if (x >= y) break;
    if (d >= 0) {
      d = d - 2 * y + 2;
      --y;
    }
    d = d + 2 * x + 3;
    ++x;
  }
}

void draw_arc_walk(Screen& screen, const ArcFigure& figure);

}  // namespace arcdemo::graphics
