#include "graphics/limit_position.h"

#include <cmath>

namespace arcdemo::graphics {

// Above radius 5791 a limit's base + term can leave -32768..32767; the
// conversion of that sum then raises error 6 "Overflow".

namespace {

using numeric::Extended;
using numeric::Numbers;

}  // namespace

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

}  // namespace arcdemo::graphics
