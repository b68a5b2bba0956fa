#pragma once
// The midpoint walk: every point of the first octant, each mirrored into all
// eight octants and chosen by its perimeter position. It serves every figure
// and is the reference for the direct path.

#include <cstdint>

#include "graphics/arc_figure.h"
#include "graphics/first_octant.h"

namespace arcdemo::graphics {

// Steps over the first octant from (0, r) and hands each point with its
// decision value to visit(x, y, d), the last one where x >= y.
template <typename Visit>
void walk_first_octant(std::int32_t r, Visit&& visit) {
  MidpointPoint point{0, r, 1 - r};
  for (;;) {
    visit(point.x, point.y, point.d);
    if (point.x >= point.y) break;
    point.step();
  }
}

void draw_arc_walk(Screen& screen, const ArcFigure& figure);

}  // namespace arcdemo::graphics
