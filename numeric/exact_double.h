#pragma once
// Working-precision values that a double holds exactly. When the operands and
// the result of an operation are all of this kind (zero, or normal within
// double's range with at most 53 significant bits) the unit computes the
// result exactly, rounds nothing and raises no exception, so the same
// operation in double gives the unit's result bit for bit. Numbers takes
// these shortcuts and leaves every other case to the unit. Double arithmetic
// runs in the host's default environment, which the program never changes:
// round to nearest, subnormals kept.

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>

#include "numeric/extended.h"
#include "numeric/single.h"

namespace arcdemo::numeric {

// Everything here assumes that a double (and a float) operation rounds to
// its own type. Evaluated with more precision, as on the x87 of 32-bit x86
// without SSE2, a sum that double would round passes sum_is_exact, and
// adding and taking away 1.5 * 2^52 does not round to an integer. Such a
// build must not compile: on 32-bit x86 it needs -msse2 -mfpmath=sse.
static_assert(FLT_EVAL_METHOD == 0,
              "float and double must be evaluated in their own precision (FLT_EVAL_METHOD 0)");

// Zero or normal: the doubles that exact_double_of gives and extended_of takes.
inline bool zero_or_normal(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto exponent = (bits >> 52) & 0x7FFu;
  return exponent != 0x7FFu && (exponent != 0 || (bits << 1) == 0);
}

inline bool zero_or_normal(Single value) {
  // Without the sign a normal Single's bits lie in 0x01000000..0xFDFFFFFF.
  const std::uint32_t magnitude = bits_of(value) << 1;
  return magnitude - 0x01000000u < 0xFD000000u || magnitude == 0;
}

// a as a double when a double holds it exactly and it is zero or normal
// there; NaN for every other value (also unnormal and pseudo encodings).
inline double exact_double_of(Extended a) {
  const bool negative = (a.sign_exponent & 0x8000u) != 0;
  const int exponent = a.sign_exponent & 0x7FFF;
  if (exponent == 0 && a.significand == 0) return negative ? -0.0 : 0.0;
  const int biased = exponent - extended_exponent_bias + 1023;
  if (biased < 1 || biased > 2046 || (a.significand >> 63) == 0 || (a.significand & 0x7FFu) != 0) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return std::bit_cast<double>((std::uint64_t{negative} << 63) |
                               (static_cast<std::uint64_t>(biased) << 52) |
                               ((a.significand >> 11) & ((std::uint64_t{1} << 52) - 1)));
}

// A zero or normal double in the working precision, exactly.
inline Extended extended_of(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto sign = static_cast<std::uint16_t>((bits >> 63) << 15);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FFu);
  if (biased == 0) return {0, sign};
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  return {(std::uint64_t{1} << 63) | (fraction << 11),
          static_cast<std::uint16_t>(sign | (biased - 1023 + extended_exponent_bias))};
}

// Whether x + y = s exactly (Knuth's two-sum: the rounding error is zero).
inline bool sum_is_exact(double x, double y, double s) {
  const double y_part = s - x;
  const double x_part = s - y_part;
  return (x - x_part) + (y - y_part) == 0.0;
}

// Whether p, the double product of the exact doubles a and b, is their exact
// product: it fits in 53 significant bits and did not underflow to zero (the
// unit's wider exponent holds what double's loses).
inline bool product_is_exact(Extended a, Extended b, double p) {
  if (a.significand == 0 || b.significand == 0) return true;
  return p != 0.0 &&
         (64 - std::countr_zero(a.significand)) + (64 - std::countr_zero(b.significand)) <= 53;
}

}  // namespace arcdemo::numeric
