#include "graphics/limit_position.h"

#include <cmath>

namespace arcdemo::graphics {

// Above radius 5791 a limit's base + term can leave -32768..32767; the
// conversion of that sum then raises error 6 "Overflow".

namespace {

using numeric::Extended;
using numeric::Numbers;

constexpr Single four_over_pi = numeric::single_from_bits(0x3FA2F983);  // 1.2732395

}  // namespace

// Sine and cosine come from the standard library in double precision, on
// the angle's exact value.
double ratio_for(std::int32_t m, double magnitude, std::uint64_t& evaluations) {
  ++evaluations;
  return (m & 2) != 0 ? std::fabs(std::cos(magnitude)) : std::fabs(std::sin(magnitude));
}

LimitPosition angle_to_position(Screen& screen, Single angle, std::int32_t r, std::int32_t r45) {
  return angle_to_position(screen, angle, r, r45, nullptr);
}

LimitPosition angle_to_position(Screen& screen, Single angle, std::int32_t r, std::int32_t r45,
                                const AngleRatio* known) {
  Numbers& numbers = screen.numbers();
  LimitPosition result;
  Extended theta = numbers.widen(angle);
  if (numbers.less(theta, numbers.from_integer(0))) {
    result.radius_line = true;
    theta = numbers.negate(theta);
  }
  if (numbers.greater(theta, numbers.widen(largest_angle))) {
    screen.raise_error(numeric::error::illegal_function_call);
  }
  const std::int32_t n =
      numbers.to_int16(numbers.truncate(numbers.multiply(theta, numbers.widen(four_over_pi))));
  const std::int32_t m = n + 1;
  // A known ratio is the sine or cosine of this magnitude; it serves when it
  // is the one this octant takes.
  const double ratio = known != nullptr && ((known->octant + 1) & 2) == (m & 2)
                           ? known->ratio
                           : ratio_for(m, std::fabs(static_cast<double>(angle)),
                                       screen.state().arcs.sines_and_cosines);
  // The product and the sum are worked out in the working precision.
  const Extended term = numbers.multiply(numbers.from_integer(r), numbers.from_double(ratio));
  const Extended base_value = numbers.from_integer(limit_base(m, r45));
  const Extended sum =
      (m & 1) != 0 ? numbers.add(base_value, term) : numbers.subtract(base_value, term);
  result.position = static_cast<std::uint16_t>(numbers.to_int16(sum));
  return result;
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
