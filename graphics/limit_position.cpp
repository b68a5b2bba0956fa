#include "graphics/limit_position.h"

#include <cmath>

namespace arcdemo::graphics {

// Above radius 5791 a limit's base + term can leave -32768..32767; the
// conversion of that sum then raises error 6 "Overflow".

namespace {

using numeric::Extended;
using numeric::Numbers;

constexpr Single four_over_pi = numeric::single_from_bits(0x3FA2F983);  // 1.2732395
constexpr Single two_pi = numeric::single_from_bits(0x40C90FDB);        // 6.2831855

// The base is m rounded down to even, times r45, taken as a signed 16-bit
// number; m = octant + 1.
std::int16_t base_of(std::int32_t m, std::int32_t r45) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(m & ~1) *
                                                              static_cast<std::uint32_t>(r45)));
}

// Sine and cosine come from the standard library in double precision, on
// the angle's exact value.
double ratio_of(std::int32_t m, double magnitude) {
  return (m & 2) != 0 ? std::fabs(std::cos(magnitude)) : std::fabs(std::sin(magnitude));
}

}  // namespace

LimitPosition angle_to_position(Screen& screen, Single angle, std::int32_t r, std::int32_t r45) {
  Numbers& numbers = screen.numbers();
  LimitPosition result;
  Extended theta = numbers.widen(angle);
  if (numbers.less(theta, numbers.from_integer(0))) {
    result.radius_line = true;
    theta = numbers.negate(theta);
  }
  if (numbers.greater(theta, numbers.widen(two_pi))) {
    screen.raise_error(numeric::error::illegal_function_call);
  }
  const std::int32_t n =
      numbers.to_int16(numbers.truncate(numbers.multiply(theta, numbers.widen(four_over_pi))));
  const std::int32_t m = n + 1;
  // The product and the sum are worked out in the working precision.
  const double ratio = ratio_of(m, std::fabs(static_cast<double>(angle)));
  const Extended term = numbers.multiply(numbers.from_integer(r), numbers.from_double(ratio));
  const Extended base_value = numbers.from_integer(base_of(m, r45));
  const Extended sum =
      (m & 1) != 0 ? numbers.add(base_value, term) : numbers.subtract(base_value, term);
  result.position = static_cast<std::uint16_t>(numbers.to_int16(sum));
  return result;
}

AngleRatio angle_ratio_of(Single magnitude) {
  const auto theta = static_cast<double>(magnitude);
  // Two Singles multiply exactly in double, as in the working precision.
  const auto octant =
      static_cast<std::int32_t>(std::trunc(theta * static_cast<double>(four_over_pi)));
  AngleRatio angle;
  angle.magnitude_bits = numeric::bits_of(magnitude);
  angle.octant = octant;
  angle.ratio = ratio_of(octant + 1, theta);
  return angle;
}

// The working precision rounds r * ratio and base +- term to 64 bits, double
// to 53. Both sums are below 2^16 in magnitude, so each lies within 2^-36 of
// the exact value; a double sum 2^-30 clear of every halfway point rounds to
// the same integer as the working precision's.
std::optional<std::uint16_t> position_in_double(const AngleRatio& angle, std::int32_t r,
                                                std::int32_t r45) {
  constexpr double edge_margin = 0x1p-30;
  const std::int32_t m = angle.octant + 1;
  const double base = base_of(m, r45);
  const double term = static_cast<double>(r) * angle.ratio;
  const double sum = (m & 1) != 0 ? base + term : base - term;
  if (!(std::fabs(sum) <= 32767.0)) return std::nullopt;
  const double below = std::floor(sum);
  const double fraction = sum - below;
  if (std::fabs(fraction - 0.5) < edge_margin) return std::nullopt;
  const auto rounded = static_cast<std::int32_t>(below) + (fraction > 0.5 ? 1 : 0);
  return static_cast<std::uint16_t>(static_cast<std::int16_t>(rounded));
}

std::optional<LimitPosition> angle_to_position_in_double(AngleRatioCache& cache, Single angle,
                                                         std::int32_t r, std::int32_t r45) {
  const Single magnitude = std::fabs(angle);
  if (!(magnitude <= two_pi)) return std::nullopt;  // NaN and too large raise errors
  const AngleRatio& ratio =
      cache.get(numeric::bits_of(magnitude), [magnitude] { return angle_ratio_of(magnitude); });
  const std::optional<std::uint16_t> position = position_in_double(ratio, r, r45);
  if (!position) return std::nullopt;
  return LimitPosition{*position, angle < 0.0F};
}

ArcLimits limits_for(Screen& screen, const ArcOptions& options, std::int32_t r, std::int32_t r45,
                     bool in_double) {
  const auto position_of = [&](Single angle) {
    if (in_double) {
      const std::optional<LimitPosition> position =
          angle_to_position_in_double(screen.state().arcs.angle_ratios, angle, r, r45);
      if (position) return *position;
    }
    return angle_to_position(screen, angle, r, r45);
  };
  ArcLimits limits;
  if (!options.start_angle && !options.end_angle) return limits;
  limits.any = true;
  if (options.start_angle) {
    const LimitPosition start = position_of(*options.start_angle);
    limits.low = start.position;
    limits.line_wanted_low = start.radius_line;
  }
  if (options.end_angle) {
    const LimitPosition end = position_of(*options.end_angle);
    if (end.position >= limits.low) {
      limits.high = end.position;
      limits.line_wanted_high = end.radius_line;
    } else {
      // The requests change places with the limits; two stay two.
      limits.high = limits.low;
      limits.low = end.position;
      limits.wrapping = true;
      limits.line_wanted_high = limits.line_wanted_low;
      limits.line_wanted_low = end.radius_line;
    }
  }
  if (limits.low == limits.high && (limits.line_wanted_low || limits.line_wanted_high)) {
    limits.line_wanted_low = true;
    limits.line_wanted_high = true;
  }
  return limits;
}

}  // namespace arcdemo::graphics
