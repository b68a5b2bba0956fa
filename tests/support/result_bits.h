#pragma once
// A computed value as its bits, whatever type the operation gives, so that
// two ways of computing it can be compared bit for bit.

#include <bit>
#include <cstdint>

#include "numeric/engine.h"
#include "numeric/extended.h"
#include "numeric/single.h"

namespace arcdemo::testing {

struct ResultBits {
  std::uint64_t low = 0;   // the significand, or the whole value
  std::uint16_t high = 0;  // an Extended's sign and exponent
  friend bool operator==(const ResultBits&, const ResultBits&) = default;
};

inline ResultBits bits_of_result(numeric::Extended x) { return {x.significand, x.sign_exponent}; }
inline ResultBits bits_of_result(numeric::Single x) { return {numeric::bits_of(x), 0}; }
inline ResultBits bits_of_result(double x) { return {std::bit_cast<std::uint64_t>(x), 0}; }
inline ResultBits bits_of_result(std::int64_t x) { return {static_cast<std::uint64_t>(x), 0}; }
inline ResultBits bits_of_result(std::int16_t x) { return bits_of_result(std::int64_t{x}); }
inline ResultBits bits_of_result(bool x) { return {x ? 1u : 0u, 0}; }
inline ResultBits bits_of_result(numeric::Comparison x) {
  return {static_cast<std::uint64_t>(x), 0};
}

}  // namespace arcdemo::testing
