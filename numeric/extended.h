#pragma once
// Extended: a value of the working precision, held as the bits of the x87
// double-extended format (sign, 15-bit exponent, 64-bit significand with an
// explicit integer bit). Both arithmetic engines compute on this one layout,
// so their results can be compared bit for bit.

#include <compare>
#include <cstdint>

namespace arcdemo::numeric {

struct Extended {
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;  // bit 15: sign; bits 0..14: biased exponent

  friend bool operator==(const Extended&, const Extended&) = default;
};

constexpr std::uint16_t extended_exponent_bias = 16383;
constexpr std::uint16_t extended_max_exponent = 0x7FFF;

}  // namespace arcdemo::numeric
