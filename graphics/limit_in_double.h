#pragma once
// A limit angle's perimeter position in double precision, which gives the
// working precision's position wherever the sum lies clear of a rounding
// edge: the part of a limit that needs no unit.

#include <cmath>
#include <cstdint>
#include <optional>

#include "numeric/single.h"

namespace arcdemo::graphics {

using numeric::Single;

// A limit as draw_arc selects by it.
struct LimitPosition {
  std::uint16_t position = 0;
  bool radius_line = false;  // the angle was negative: a radius line at this limit
  friend bool operator==(const LimitPosition&, const LimitPosition&) = default;
};

// The largest angle magnitude accepted: the Single 6.2831855, 2 pi.
inline constexpr Single largest_angle = numeric::single_from_bits(0x40C90FDB);

// The part of a limit's position that depends on the angle alone.
struct AngleRatio {
  std::uint32_t magnitude_bits = 0;  // bits of |angle|, a finite Single not above 2 pi
  std::int32_t octant = 0;           // |angle| * 4/pi truncated: 0..7
  double ratio = 0;                  // |sin| or |cos| of |angle|, as the octant needs
};

// |sin| of the magnitude when bit 1 of m = octant + 1 is 0, else |cos|: the
// only place where a limit's sine or cosine is evaluated, each evaluation
// counted in evaluations.
double ratio_for(std::int32_t m, double magnitude, std::uint64_t& evaluations);

// The octant and ratio of a finite magnitude not above 2 pi, computed as
// angle_to_position computes them.
AngleRatio angle_ratio_of(Single magnitude, std::uint64_t& evaluations);

// The base is m rounded down to even, times r45, taken as a signed 16-bit
// number; m = octant + 1.
inline std::int16_t limit_base(std::int32_t m, std::int32_t r45) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(m & ~1) *
                                                              static_cast<std::uint32_t>(r45)));
}

// A position in double precision: base +- r * ratio rounded to the nearest
// integer, as an unsigned 16-bit number; nothing when the term lies within
// 2^-30 of a rounding edge or the position outside -32767..32767.
//
// The base is an integer, so the position is base +- the term's nearest
// integer. The working precision rounds r * ratio to 64 bits and the sum
// with the base to 64 bits again, double rounds the term to 53: the term
// is below 2^15 and the sum below 2^16 in magnitude, so the working
// precision's sum lies within 2^-37 of base +- the double term. A term
// 2^-30 clear of every halfway point then rounds to the same integer in
// both, and a position within -32767..32767 raises no overflow.
inline std::optional<std::uint16_t> position_in_double(const AngleRatio& angle, std::int32_t r,
                                                       std::int32_t r45) {
  constexpr double rounder = 0x1.8p52;  // adding and taking it away rounds to an integer
  constexpr double clear_of_edge = 0.5 - 0x1p-30;
  const std::int32_t m = angle.octant + 1;
  const double term = static_cast<double>(r) * angle.ratio;
  const double nearest = (term + rounder) - rounder;
  if (!(std::fabs(term - nearest) < clear_of_edge)) return std::nullopt;
  const auto rounded = static_cast<std::int32_t>(nearest);
  const std::int32_t base = limit_base(m, r45);
  const std::int32_t position = (m & 1) != 0 ? base + rounded : base - rounded;
  if (position < -32767 || position > 32767) return std::nullopt;
  return static_cast<std::uint16_t>(position);
}

}  // namespace arcdemo::graphics
