#include "graphics/angle_ratio.h"

#include <cmath>

namespace arcdemo::graphics {

// Sine and cosine come from the standard library in double precision, on
// the angle's exact value.
double ratio_for(std::int32_t m, double magnitude, std::uint64_t& evaluations) {
  ++evaluations;
  return (m & 2) != 0 ? std::fabs(std::cos(magnitude)) : std::fabs(std::sin(magnitude));
}

AngleRatio angle_ratio_of(Single magnitude, std::uint64_t& evaluations) {
  const auto theta = static_cast<double>(magnitude);
  // Two Singles multiply exactly in double, as in the working precision.
  const auto octant =
      static_cast<std::int32_t>(std::trunc(theta * static_cast<double>(four_over_pi)));
  AngleRatio angle;
  angle.magnitude_bits = numeric::bits_of(magnitude);
  angle.octant = octant;
  angle.ratio = ratio_for(octant + 1, theta, evaluations);
  return angle;
}

}  // namespace arcdemo::graphics
