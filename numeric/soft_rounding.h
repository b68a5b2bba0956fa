#pragma once
// The rounding step of the software engine: an exact binary intermediate is
// rounded to a significand width and exponent range the way the x87 rounds
// with underflow and overflow masked (subnormal results, overflow to infinity
// or to the largest finite value depending on the direction).

#include <cstdint>

#include "numeric/engine.h"
#include "numeric/extended.h"
#include "numeric/wide_integer.h"

namespace arcdemo::numeric::soft {

// 128 bits hold every exact product and enough of every sum and quotient.
// (__extension__ because the type is a GNU extension that -Wpedantic names.)
// Compilers for 32-bit processors have no such type: a class stands in.
#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 Wide;
#else
using Wide = WideInteger;
#endif

// value = significand * 2^scale. A nonzero tail below the significand's
// lowest bit may be folded into that bit ("jammed"); the rounding position
// then has to lie at least two bits above it, which every caller ensures.
struct ExactValue {
  bool negative = false;
  Wide significand = 0;
  int scale = 0;
};

// A binary format: the significand width including the leading bit, the
// unbiased exponent range of its normal numbers and its exponent field width.
struct Format {
  int precision = 64;
  int min_exponent = -16382;
  int max_exponent = 16383;
  int exponent_bits = 15;
};

inline constexpr Format extended_format{64, -16382, 16383, 15};
inline constexpr Format double_format{53, -1022, 1023, 11};
inline constexpr Format single_format{24, -126, 127, 8};

enum class RoundedKind { zero, subnormal, normal, infinity };

// significand has at most `precision` bits; for a normal value its leading
// bit is set and exponent is the unbiased exponent of that bit.
struct RoundedValue {
  RoundedKind kind = RoundedKind::zero;
  bool negative = false;
  std::uint64_t significand = 0;
  int exponent = 0;
};

// Rounds a nonzero exact value into the format and adds the inexact,
// underflow and overflow flags that the rounding raises.
RoundedValue round_exact(ExactValue value, Format format, Rounding rounding, unsigned& flags);

// Rounds a nonzero value significand * 2^scale with scale < 0 to an integer.
struct IntegralValue {
  Wide magnitude = 0;
  bool inexact = false;
};
IntegralValue round_to_integer(bool negative, std::uint64_t significand, int scale,
                               Rounding rounding);

// An extended value; a significand narrowed by the precision control is
// placed at the top of the 64 bits.
Extended to_extended(RoundedValue value, int precision);
// The bits of a single (32) or double (64) format value.
std::uint64_t to_ieee_bits(RoundedValue value, Format format);

}  // namespace arcdemo::numeric::soft
