#pragma once
// What a limit angle's perimeter position is made of, shared by the working
// precision (limit_position.h) and the fast path's double precision
// (fast_path/limit_in_double.h): the octant and the sine or cosine of the
// angle's magnitude, and the octant's base position.

#include <cstdint>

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

// 4 / pi as the Single 1.2732395: |angle| times it, truncated, is the octant.
inline constexpr Single four_over_pi = numeric::single_from_bits(0x3FA2F983);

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
// angle_to_position (limit_position.h) computes them.
AngleRatio angle_ratio_of(Single magnitude, std::uint64_t& evaluations);

// The base is m rounded down to even, times r45, taken as a signed 16-bit
// number; m = octant + 1.
inline std::int16_t limit_base(std::int32_t m, std::int32_t r45) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(m & ~1) *
                                                              static_cast<std::uint32_t>(r45)));
}

}  // namespace arcdemo::graphics
