#pragma once
// A limit angle's perimeter position in double precision, which gives the
// working precision's position wherever the sum lies clear of a rounding
// edge: the part of a limit that needs no unit.

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "graphics/angle_ratio.h"

namespace arcdemo::graphics {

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
  // 1.5 * 2^52 plus the nearest integer, whose step is 1 there: the integer
  // sits in the low bits, read without a conversion on the way to the
  // position.
  const double shifted = term + rounder;
  const double nearest = shifted - rounder;
  if (!(std::fabs(term - nearest) < clear_of_edge)) return std::nullopt;
  const auto rounded = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(shifted) & 0xFFFFFFFFu));
  const std::int32_t base = limit_base(m, r45);
  const std::int32_t position = (m & 1) != 0 ? base + rounded : base - rounded;
  if (position < -32767 || position > 32767) return std::nullopt;
  return static_cast<std::uint16_t>(position);
}

}  // namespace arcdemo::graphics
