#pragma once
// One step of the midpoint walk over the first octant, the one rule by which
// every path finds the circle's points.

#include <cstdint>

namespace arcdemo::graphics {

// A point of the first octant and its decision value d: the sign of the
// circle's equation at the midpoint (x + 1, y - 1/2), shifted by 1/4 into the
// integers. d stays within a few r of zero, so 32 bits hold it for every
// radius up to 32767, where a 16-bit value would wrap above 16556.
struct MidpointPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t d = 0;

  // The next point: one to the right, and one down when the midpoint lies
  // outside the circle (each with the x and y before the step).
  void step() {
    if (d >= 0) {
      d = d - 2 * y + 2;
      --y;
    }
    d = d + 2 * x + 3;
    ++x;
  }
};

}  // namespace arcdemo::graphics
