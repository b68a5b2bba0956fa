#pragma once
// One arc call once its values are converted: the centre pixel, the radius,
// the octant length, the axis scaling, the limits and whether the figure
// lies inside clip_window. Both drawing paths take this and nothing else.

#include <cstdint>

#include "graphics/arc.h"
#include "graphics/screen.h"

namespace arcdemo::graphics {

struct ArcLimits {
  bool any = false;  // false: the whole figure is selected
  std::uint16_t low = 0;
  std::uint16_t high = 0xFFFF;
  bool wrapping = false;  // the arc covers the positions up to low and from high on
  bool line_wanted_low = false;
  bool line_wanted_high = false;
};

struct ArcFigure {
  std::int32_t xc = 0;
  std::int32_t yc = 0;
  std::int32_t r = 0;
  std::int32_t r45 = 0;
  AxisScaling scaling;
  bool direct = false;  // every pixel lies inside clip_window (lies_inside): no window test
  ArcLimits limits;
};

// Whether every pixel of the figure lies inside the window. All four tests
// at once, without a branch: they follow the radius, which in the scene is
// random.
inline bool lies_inside(const ClipWindow& clip, const ArcFigure& figure) {
  const std::int32_t rx = figure.scaling.horizontal(figure.r);
  const std::int32_t ry = figure.scaling.vertical(figure.r);
  return (clip.x_min <= figure.xc - rx) & (figure.xc + rx <= clip.x_max) &
         (clip.y_min <= figure.yc - ry) & (figure.yc + ry <= clip.y_max);
}

}  // namespace arcdemo::graphics
