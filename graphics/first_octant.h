#pragma once
// The midpoint walk over the first octant: its step, the one rule by which
// every path finds the circle's points, and the octant in closed form, so
// that the fast path can start a run of points anywhere without walking up
// to it.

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

// The walk's first octant in closed form. Before the last point the walk's y
// is the integer nearest to sqrt(r^2 - x^2) (never halfway: the decision
// value has no zero). The last point is the first x with 2x^2 + x >= r^2,
// that is the first whose nearest y is not above x; there the curve is
// steeper than the diagonal, the nearest y can lie two below the previous
// one while the walk steps down by one only, so its y is
// max(nearest(x), nearest(x - 1) - 1).
class FirstOctant {
 public:
  explicit FirstOctant(std::int32_t r) : FirstOctant(r, last_x_of(r)) {}
  // last_x as last_x_of(r) gives it, looked up instead of worked out.
  FirstOctant(std::int32_t r, std::int32_t last_x)
      : r_(r), r_squared_(std::int64_t{r} * r), last_x_(last_x) {}

  static std::int32_t last_x_of(std::int32_t r);

  std::int32_t r() const { return r_; }
  std::int32_t last_x() const { return last_x_; }
  // The walk's y at x, for 0 <= x <= last_x.
  std::int32_t y_at(std::int32_t x) const;
  // y_at(x) for every x from 0 to last_x, into ys: the walk's own steps
  // from (0, r).
  void write_ys(std::uint16_t* ys) const;
  // The walk's decision value at (x, y): the sign of the circle's equation
  // at the midpoint (x + 1, y - 1/2), shifted by 1/4 into the integers.
  std::int64_t decision_at(std::int32_t x, std::int32_t y) const {
    return (x + 1) * std::int64_t{x + 1} + y * std::int64_t{y} - y - r_squared_;
  }

 private:
  std::int32_t nearest_y(std::int32_t x) const;

  std::int32_t r_;
  std::int64_t r_squared_;
  std::int32_t last_x_;
};

}  // namespace arcdemo::graphics
