#include "graphics/first_octant.h"

#include <cmath>

namespace arcdemo::graphics {

std::int32_t FirstOctant::last_x_of(std::int32_t r) {
  const std::int64_t r_squared = std::int64_t{r} * r;
  const auto reaches_diagonal = [r_squared](std::int64_t x) { return 2 * x * x + x >= r_squared; };
  auto x = static_cast<std::int64_t>((std::sqrt(8.0 * static_cast<double>(r_squared) + 1.0) - 1.0) /
                                     4.0);
  while (x > 0 && reaches_diagonal(x - 1)) --x;
  while (!reaches_diagonal(x)) ++x;
  return static_cast<std::int32_t>(x);
}

std::int32_t FirstOctant::nearest_y(std::int32_t x) const {
  // m = r^2 - x^2 < 2^30 is exact in double, and sqrt(m) is never halfway
  // between integers: |m - (k + 1/2)^2| >= 1/4, so sqrt(m) lies at least
  // 1/(8 sqrt(m) + 4) > 2^-18 from k + 1/2, while the rounded root and the
  // added half are each off by less than 2^-37. Truncating the sum is then
  // rounding the exact root to nearest.
  const auto m = static_cast<double>(r_squared_ - std::int64_t{x} * x);
  return static_cast<std::int32_t>(std::sqrt(m) + 0.5);
}

std::int32_t FirstOctant::y_at(std::int32_t x) const {
  if (x < last_x_ || x == 0) return nearest_y(x);
  const std::int32_t stepped = nearest_y(x - 1) - 1;
  const std::int32_t nearest = nearest_y(x);
  return nearest > stepped ? nearest : stepped;
}

void FirstOctant::write_ys(std::uint16_t* ys) const {
  MidpointPoint point{0, r_, static_cast<std::int32_t>(decision_at(0, r_))};
  for (;;) {
    ys[point.x] = static_cast<std::uint16_t>(point.y);
    if (point.x == last_x_) break;
    point.step();
  }
}

}  // namespace arcdemo::graphics
