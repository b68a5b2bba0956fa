/*
 * Rounds an exact value, significand times a power of two, to a given width and exponent range,
 * then packs it into bits. round_exact chooses the position of the lowest kept bit, round_at cuts
 * the significand there, and the split's tail with the sign and rounding direction decides whether
 * the magnitude grows by one. The RoundedValue that results goes to to_extended or to_ieee_bits,
 * which do no further rounding. Nothing is stored between calls; exception flags are ORed into the
 * caller's word and not cleared.
 */
#include "numeric/soft_rounding.h"

#include <algorithm>
#include <bit>

namespace arcdemo::numeric::soft {

namespace {

// Where the bits below the rounding position lie relative to half a unit.
enum class Tail { zero, below_half, half, above_half };

struct SplitBits {
  Wide kept = 0;
  Tail tail = Tail::zero;
};

// Cuts off the lowest shift bits and classifies them: bits 1011 with shift 2 keep 10, and the rest
// 11 exceeds the half 10, so the tail is above_half.
SplitBits split_low_bits(Wide bits, int shift) {
  if (shift <= 0) return {bits, Tail::zero};
  // Half a unit is now at least 2^128, more than bits can hold, so a nonzero value lies below it.
  if (shift > 128) return {0, bits == 0 ? Tail::zero : Tail::below_half};
  const Wide half = Wide{1} << (shift - 1);
  // A shift by 128 is undefined for the built-in type, so that count takes its own branch here and
  // below.
  const Wide rest = shift == 128 ? bits : bits & ((Wide{1} << shift) - 1);
  const Wide kept = shift == 128 ? 0 : bits >> shift;
  Tail tail = Tail::above_half;
  if (rest == 0) {
    tail = Tail::zero;
  } else if (rest < half) {
    tail = Tail::below_half;
  } else if (rest == half) {
    tail = Tail::half;
  }
  return {kept, tail};
}

bool rounds_away_from_zero(SplitBits split, bool negative, Rounding rounding) {
  switch (rounding) {
    case Rounding::nearest:
      // A tie goes to the even neighbour: kept 5 becomes 6, kept 4 stays.
      return split.tail == Tail::above_half || (split.tail == Tail::half && (split.kept & 1) != 0);
    case Rounding::down:
      // kept is a magnitude, so rounding down enlarges it only for negative values.
      return split.tail != Tail::zero && negative;
    case Rounding::up:
      return split.tail != Tail::zero && !negative;
    case Rounding::toward_zero:
      return false;
  }
  return false;
}

// The index of the highest set bit; zero would give -1, so callers pass nonzero values.
int leading_bit(Wide bits) {
  const auto high = static_cast<std::uint64_t>(bits >> 64);
  if (high != 0) return 127 - std::countl_zero(high);
  return 63 - std::countl_zero(static_cast<std::uint64_t>(bits));
}

// The value rounded to a multiple of 2^lsb, in units of 2^lsb. When lsb is
// at or below the value's own lowest bit the caller makes sure the shifted
// significand fits.
Wide round_at(ExactValue value, int lsb, Rounding rounding, bool& inexact) {
  const int shift = lsb - value.scale;
  if (shift <= 0) {
    inexact = false;
    return value.significand << -shift;
  }
  const SplitBits split = split_low_bits(value.significand, shift);
  inexact = split.tail != Tail::zero;
  return split.kept + (rounds_away_from_zero(split, value.negative, rounding) ? 1 : 0);
}

// bits must be 1 to 64, since 0 would shift by the full 64.
std::uint64_t all_ones(int bits) { return ~std::uint64_t{0} >> (64 - bits); }

// With overflow masked the x87 delivers infinity when the rounding goes away
// from zero, and the largest finite value otherwise.
RoundedValue overflowed(bool negative, Format format, Rounding rounding, unsigned& flags) {
  flags |= flag_overflow | flag_inexact;
  const bool to_infinity = rounding == Rounding::nearest ||
                           (rounding == Rounding::up && !negative) ||
                           (rounding == Rounding::down && negative);
  if (to_infinity) return {RoundedKind::infinity, negative, 0, 0};
  return {RoundedKind::normal, negative, all_ones(format.precision), format.max_exponent};
}

}  // namespace

RoundedValue round_exact(ExactValue value, Format format, Rounding rounding, unsigned& flags) {
  const int exponent = value.scale + leading_bit(value.significand);
  const Wide carry = Wide{1} << format.precision;

  // Below the normal range the position stops following the value: for double it stays at -1022 -
  // 52 = -1074, and the significand loses leading bits instead.
  int lsb = std::max(exponent, format.min_exponent) - (format.precision - 1);
  bool inexact = false;
  Wide kept = round_at(value, lsb, rounding, inexact);
  // Rounding up all ones gives 2^precision, one bit too wide; halving it is exact and the raised
  // lsb preserves the value.
  if (kept == carry) {
    kept >>= 1;
    ++lsb;
  }

  // Tininess is judged after rounding: the value is tiny when, rounded to
  // the full width with an unbounded exponent, it stays below the smallest
  // normal number.
  bool tiny = false;
  if (exponent < format.min_exponent) {
    bool unbounded_inexact = false;
    // Only a value in the binade just below the smallest normal can round up to it, and there that
    // shows as a carry.
    const bool reaches_normal =
        exponent == format.min_exponent - 1 &&
        round_at(value, exponent - (format.precision - 1), rounding, unbounded_inexact) == carry;
    tiny = !reaches_normal;
  }
  if (inexact) flags |= flag_inexact;
  // An exact subnormal raises no underflow.
  if (tiny && inexact) flags |= flag_underflow;

  RoundedValue result{RoundedKind::zero, value.negative, static_cast<std::uint64_t>(kept),
                      format.min_exponent};
  // A value rounded away to zero keeps its sign and the flags set above.
  if (kept == 0) return result;
  if ((kept >> (format.precision - 1)) == 0) {
    result.kind = RoundedKind::subnormal;
    return result;
  }
  // A subnormal that rounded up to a set leading bit comes out here as min_exponent.
  const int result_exponent = lsb + format.precision - 1;
  if (result_exponent > format.max_exponent) {
    return overflowed(value.negative, format, rounding, flags);
  }
  result.kind = RoundedKind::normal;
  result.exponent = result_exponent;
  return result;
}

IntegralValue round_to_integer(bool negative, std::uint64_t significand, int scale,
                               Rounding rounding) {
  IntegralValue result;
  // With lsb 0 the unit is one: -2.5, as 5 * 2^-1, gives magnitude 2 to nearest and 3 downwards.
  result.magnitude = round_at({negative, significand, scale}, 0, rounding, result.inexact);
  return result;
}

Extended to_extended(RoundedValue value, int precision) {
  const std::uint16_t sign = value.negative ? 0x8000 : 0;
  // Precision 53 shifts by 11, which brings a normal value's leading bit to bit 63.
  const std::uint64_t significand = value.significand << (64 - precision);
  switch (value.kind) {
    case RoundedKind::zero:
      return {0, sign};
    case RoundedKind::subnormal:
      return {significand, sign};
    case RoundedKind::normal:
      return {significand,
              static_cast<std::uint16_t>(sign | (value.exponent + extended_exponent_bias))};
    case RoundedKind::infinity:
      return {std::uint64_t{1} << 63, static_cast<std::uint16_t>(sign | extended_max_exponent)};
  }
  return {};
}

std::uint64_t to_ieee_bits(RoundedValue value, Format format) {
  const int fraction_bits = format.precision - 1;
  const std::uint64_t sign = static_cast<std::uint64_t>(value.negative)
                             << (fraction_bits + format.exponent_bits);
  // Drops a normal value's leading bit, which these formats imply rather than store.
  const std::uint64_t fraction = value.significand & all_ones(fraction_bits);
  std::uint64_t exponent_field = 0;
  switch (value.kind) {
    case RoundedKind::zero:
    case RoundedKind::subnormal:
      return sign | fraction;
    case RoundedKind::normal:
      // max_exponent equals the bias: 1.0 as a double has exponent 0 and field 1023.
      exponent_field = static_cast<std::uint64_t>(value.exponent + format.max_exponent);
      return sign | (exponent_field << fraction_bits) | fraction;
    case RoundedKind::infinity:
      return sign | (all_ones(format.exponent_bits) << fraction_bits);
  }
  return 0;
}

}  // namespace arcdemo::numeric::soft
