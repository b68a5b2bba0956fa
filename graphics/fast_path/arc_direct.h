#pragma once
// The direct path: the points that an arc's limits select, found without
// walking the octant, so that an arc costs what its pixels cost. It gives
// exactly the walk's pixels, radius lines included, for the figures that
// direct_path_applies accepts; FastArcPath::draw (fast_arc_path.h) is its
// entry.

#include <cstdint>

#include "graphics/arc_figure.h"
#include "graphics/fast_path/octant_caches.h"

namespace arcdemo::graphics {

// An arc (limits given) with no axis scaled whose positions never wrap
// (8 * r45 <= 65535, so radius 11584 at most). Full circles and ellipses take
// the walk, whose work already follows their pixels.
inline bool direct_path_applies(const ArcFigure& figure) {
  return figure.limits.any && figure.scaling.axis == AxisScaling::Axis::none && figure.r45 <= 8191;
}

// Draws a figure that direct_path_applies accepts, its radius's first octant
// as the fast path keeps it.
void draw_direct(Screen& screen, const ArcFigure& figure, KeptOctant kept);

}  // namespace arcdemo::graphics
