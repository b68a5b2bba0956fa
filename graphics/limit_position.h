#pragma once
// The two limits of an arc as perimeter positions. Besides the working
// precision (angle_to_position in arc.h) a limit can be computed in double
// precision, with the angle's sine or cosine taken from the run's cache,
// wherever that provably gives the same position.

#include <cmath>
#include <cstdint>

#include "graphics/arc.h"
#include "graphics/arc_figure.h"
#include "graphics/arc_state.h"

namespace arcdemo::graphics {

// The largest angle magnitude accepted: the Single 6.2831855, 2 pi.
inline constexpr Single largest_angle = numeric::single_from_bits(0x40C90FDB);

// The octant of |angle| and the |sin| or |cos| that its position needs,
// computed as angle_to_position computes them.
AngleRatio angle_ratio_of(Single magnitude);

// The double-precision results below are packed integers, not small structs,
// because the compiler assembles those through memory, and a call's limits
// are most of what the scene's short arcs cost.
inline constexpr std::int32_t declined = -1;              // left to the working precision
inline constexpr std::int32_t radius_line_bit = 0x10000;  // added to a position
inline constexpr std::int32_t no_angle = -1;              // set_limits: that angle was not given

// The base is m rounded down to even, times r45, taken as a signed 16-bit
// number; m = octant + 1.
inline std::int16_t limit_base(std::int32_t m, std::int32_t r45) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(m & ~1) *
                                                              static_cast<std::uint32_t>(r45)));
}

// A position in double precision: base +- r * ratio rounded to the nearest
// integer, as an unsigned 16-bit number. declined when the term lies within
// 2^-30 of a rounding edge or the position outside -32767..32767.
//
// The base is an integer, so the position is base +- the term's nearest
// integer. The working precision rounds r * ratio to 64 bits and the sum
// with the base to 64 bits again, double rounds the term to 53: the term
// is below 2^15 and the sum below 2^16 in magnitude, so the working
// precision's sum lies within 2^-37 of base +- the double term. A term
// 2^-30 clear of every halfway point then rounds to the same integer in
// both, and a position within -32767..32767 raises no overflow.
inline std::int32_t position_in_double(const AngleRatio& angle, std::int32_t r, std::int32_t r45) {
  constexpr double rounder = 0x1.8p52;  // adding and taking it away rounds to an integer
  constexpr double clear_of_edge = 0.5 - 0x1p-30;
  const std::int32_t m = angle.octant + 1;
  const double term = static_cast<double>(r) * angle.ratio;
  const double nearest = (term + rounder) - rounder;
  if (!(std::fabs(term - nearest) < clear_of_edge)) return declined;
  const auto rounded = static_cast<std::int32_t>(nearest);
  const std::int32_t base = limit_base(m, r45);
  const std::int32_t position = (m & 1) != 0 ? base + rounded : base - rounded;
  if (position < -32767 || position > 32767) return declined;
  return position & 0xFFFF;
}

// angle_to_position without the unit, for an angle that cannot raise an error
// (finite, |angle| <= 2 pi) and a unit that rounds to nearest with the 64-bit
// significand: the position plus radius_line_bit when the angle asks for a
// line, or declined. NaN and angles beyond 2 pi are declined: they raise
// errors in the working precision.
inline std::int32_t angle_to_position_in_double(AngleRatioCache& cache, Single angle,
                                                std::int32_t r, std::int32_t r45) {
  const Single magnitude = std::fabs(angle);
  if (!(magnitude <= largest_angle)) return declined;
  const AngleRatio& ratio =
      cache.get(numeric::bits_of(magnitude), [magnitude] { return angle_ratio_of(magnitude); });
  const std::int32_t position = position_in_double(ratio, r, r45);
  if (position == declined || !(angle < 0.0F)) return position;
  return position | radius_line_bit;
}

// The limits from the codes of the start and end angles, at least one of
// them given.
inline void set_limits(ArcLimits& limits, std::int32_t start, std::int32_t end) {
  const auto position = [](std::int32_t code) { return static_cast<std::uint16_t>(code); };
  const auto line = [](std::int32_t code) { return (code & radius_line_bit) != 0; };
  limits = {};
  limits.any = true;
  if (start != no_angle) {
    limits.low = position(start);
    limits.line_wanted_low = line(start);
  }
  if (end != no_angle) {
    if (position(end) >= limits.low) {
      limits.high = position(end);
      limits.line_wanted_high = line(end);
    } else {
      // The requests change places with the limits; two stay two.
      limits.high = limits.low;
      limits.low = position(end);
      limits.wrapping = true;
      limits.line_wanted_high = limits.line_wanted_low;
      limits.line_wanted_low = line(end);
    }
  }
  if (limits.low == limits.high && (limits.line_wanted_low || limits.line_wanted_high)) {
    limits.line_wanted_low = true;
    limits.line_wanted_high = true;
  }
}

// The limits of one call from its angles, one by one: the start angle first,
// so that it raises its error before the end angle is looked at. in_double:
// try each angle in double precision first.
void find_limits_in_order(ArcLimits& limits, Screen& screen, const ArcOptions& options,
                          std::int32_t r, std::int32_t r45, bool in_double);

// The limits of one call from its angles. With both angles given, both are
// first tried in double precision; that touches nothing but the angle cache,
// so when either is declined the angles are taken again one by one.
inline void find_limits(ArcLimits& limits, Screen& screen, const ArcOptions& options,
                        std::int32_t r, std::int32_t r45, bool in_double) {
  if (in_double && options.start_angle && options.end_angle) {
    AngleRatioCache& cache = screen.state().arcs.angle_ratios;
    const std::int32_t start = angle_to_position_in_double(cache, *options.start_angle, r, r45);
    const std::int32_t end = angle_to_position_in_double(cache, *options.end_angle, r, r45);
    if (start != declined && end != declined) {
      set_limits(limits, start, end);
      return;
    }
  }
  find_limits_in_order(limits, screen, options, r, r45, in_double);
}

}  // namespace arcdemo::graphics
