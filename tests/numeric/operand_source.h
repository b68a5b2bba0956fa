#pragma once
// Operands for the differential tests, drawn from a fixed seed and weighted
// toward the cases where an arithmetic unit goes wrong: halfway cases,
// carries out of the significand, cancellation, exponent extremes,
// subnormal results, signed zeros, infinities, NaNs and the formats the x87
// does not support.

#include <cstdint>
#include <random>
#include <utility>

#include "numeric/extended.h"

namespace arcdemo::numeric::testing {

using OperandPair = std::pair<Extended, Extended>;

// Builds an Extended from its three fields.
Extended make_extended(bool negative, int exponent_field, std::uint64_t significand);
// magnitude * 2^-fraction_bits, normalised; magnitude != 0.
Extended make_fixed(bool negative, std::uint64_t magnitude, int fraction_bits);

class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : random_(seed) {}

  // One operand of any class.
  Extended any();
  // Pairs shaped for one operation.
  OperandPair for_sum();
  OperandPair for_product();
  OperandPair for_quotient();
  OperandPair for_comparison();
  // Values that round into Single or double near their boundaries.
  Extended near_single();
  Extended near_double();
  // Values near integers and near the integer ranges of FIST and FRNDINT.
  Extended near_integer();
  // Raw patterns of the source formats, weighted to their special values.
  std::uint32_t single_bits();
  std::uint64_t double_bits();
  std::int32_t integer();

 private:
  std::uint64_t bits() { return random_(); }
  // A value in [0, bound).
  int below(int bound);
  bool one_in(int n) { return below(n) == 0; }
  bool coin() { return (bits() & 1) != 0; }

  Extended special();
  OperandPair specials();
  int exponent_field();
  std::uint64_t significand();
  // Moves the exponent field of x by delta, kept within 0..0x7FFE.
  Extended shifted(Extended x, int delta);
  Extended near_format(int fraction_bits, int min_exponent, int max_exponent);

  std::mt19937_64 random_;
};

}  // namespace arcdemo::numeric::testing
