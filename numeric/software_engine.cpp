#include "numeric/software_engine.h"

#include <bit>
#include <cstdint>
#include <optional>

#include "numeric/soft_rounding.h"

namespace arcdemo::numeric {

namespace {

using soft::ExactValue;
using soft::Format;
using soft::Wide;

constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;
constexpr std::uint16_t sign_bit = 0x8000;
// The NaN that an invalid operation delivers when no operand is a NaN.
constexpr Extended real_indefinite{integer_bit | quiet_bit, 0xFFFF};

enum class Kind { zero, finite, infinity, quiet_nan, signalling_nan, unsupported };

// An Extended operand taken apart. A finite value is significand * 2^scale
// with the significand normalised (leading bit set). Denormals, with or
// without the integer bit ("pseudo-denormals"), have exponent field 0 and
// the weight of exponent 1. Unnormals, pseudo-infinities and pseudo-NaNs
// (integer bit clear with a nonzero exponent field) are formats the unit
// does not support: any arithmetic on them is an invalid operation.
struct Operand {
  Extended bits;
  Kind kind = Kind::zero;
  bool negative = false;
  bool denormal = false;
  std::uint64_t significand = 0;
  int scale = 0;

  bool is_nan() const { return kind == Kind::quiet_nan || kind == Kind::signalling_nan; }
  ExactValue exact() const { return {negative, significand, scale}; }
};

constexpr int extended_scale(int exponent_field) {
  return exponent_field - extended_exponent_bias - 63;
}

Operand take_apart(Extended x) {
  Operand op;
  op.bits = x;
  op.negative = (x.sign_exponent & sign_bit) != 0;
  const int exponent_field = x.sign_exponent & extended_max_exponent;
  const bool has_integer_bit = (x.significand & integer_bit) != 0;
  if (exponent_field == extended_max_exponent) {
    if (!has_integer_bit) {
      op.kind = Kind::unsupported;
    } else if ((x.significand & ~integer_bit) == 0) {
      op.kind = Kind::infinity;
    } else {
      op.kind = (x.significand & quiet_bit) != 0 ? Kind::quiet_nan : Kind::signalling_nan;
    }
  } else if (exponent_field == 0) {
    if (x.significand != 0) {
      const int shift = std::countl_zero(x.significand);
      op.kind = Kind::finite;
      op.denormal = true;
      op.significand = x.significand << shift;
      op.scale = extended_scale(1) - shift;
    }
  } else if (!has_integer_bit) {
    op.kind = Kind::unsupported;
  } else {
    op.kind = Kind::finite;
    op.significand = x.significand;
    op.scale = extended_scale(exponent_field);
  }
  return op;
}

Extended zero_of(bool negative) { return {0, negative ? sign_bit : std::uint16_t{0}}; }
Extended infinity_of(bool negative) {
  return {integer_bit,
          static_cast<std::uint16_t>((negative ? sign_bit : 0) | extended_max_exponent)};
}

// Of two NaN operands the x87 delivers the one with the larger significand
// (so a quiet one before a signalling one), and of two with equal
// significands the positive one.
const Operand& chosen_nan(const Operand& a, const Operand& b) {
  if (!a.is_nan()) return b;
  if (!b.is_nan()) return a;
  if (a.bits.significand != b.bits.significand) {
    return a.bits.significand > b.bits.significand ? a : b;
  }
  return a.bits.sign_exponent < b.bits.sign_exponent ? a : b;
}

// Computes each result as the x87 does with every exception masked and
// collects the flags it would raise. The rules for the special operands, for
// the order in which exceptions are found and for tininess (judged after
// rounding) are the ones the differential tests measure on the x87.
class SoftwareEngine final : public Engine {
 public:
  void reset(std::uint16_t control_word) override {
    flags_ = 0;
    control_word_ = control_word;
  }
  std::uint16_t control_word() const override { return control_word_; }
  void set_control_word(std::uint16_t control_word) override { control_word_ = control_word; }
  unsigned take_flags() override {
    const unsigned flags = flags_;
    flags_ = 0;
    return flags;
  }

  Extended widen(Single value) override { return widen_ieee(bits_of(value), soft::single_format); }
  Extended from_double(double value) override {
    return widen_ieee(std::bit_cast<std::uint64_t>(value), soft::double_format);
  }
  Extended from_integer(std::int32_t value) override {
    if (value == 0) return zero_of(false);
    const std::int64_t wide = value;
    const auto magnitude = static_cast<std::uint64_t>(wide < 0 ? -wide : wide);
    return exact_extended({value < 0, magnitude, 0});
  }

  Extended add(Extended a, Extended b) override { return sum(a, b, false); }
  Extended subtract(Extended a, Extended b) override { return sum(a, b, true); }

  Extended multiply(Extended x, Extended y) override {
    const Operand a = take_apart(x);
    const Operand b = take_apart(y);
    if (const auto special = nan_or_unsupported(a, b)) return *special;
    note_denormals(a, b);
    const bool negative = a.negative != b.negative;
    if ((a.kind == Kind::infinity && b.kind == Kind::zero) ||
        (a.kind == Kind::zero && b.kind == Kind::infinity)) {
      return invalid();
    }
    if (a.kind == Kind::infinity || b.kind == Kind::infinity) return infinity_of(negative);
    if (a.kind == Kind::zero || b.kind == Kind::zero) return zero_of(negative);
    const Wide product = Wide{a.significand} * b.significand;
    return rounded({negative, product, a.scale + b.scale});
  }

  Extended divide(Extended x, Extended y) override {
    const Operand a = take_apart(x);
    const Operand b = take_apart(y);
    if (const auto special = nan_or_unsupported(a, b)) return *special;
    const bool negative = a.negative != b.negative;
    if ((a.kind == Kind::infinity && b.kind == Kind::infinity) ||
        (a.kind == Kind::zero && b.kind == Kind::zero)) {
      return invalid();
    }
    // Division by zero is found before a denormal dividend is reported.
    if (b.kind == Kind::zero && a.kind == Kind::finite) {
      flags_ |= flag_divide_by_zero;
      return infinity_of(negative);
    }
    note_denormals(a, b);
    if (a.kind == Kind::infinity) return infinity_of(negative);
    if (b.kind == Kind::infinity || a.kind == Kind::zero) return zero_of(negative);
    // Two steps of 64-bit long division give a 127- or 128-bit quotient;
    // the remainder that is left is jammed into its lowest bit.
    const Wide high = (Wide{a.significand} << 63) / b.significand;
    const Wide first_remainder = (Wide{a.significand} << 63) % b.significand;
    const Wide low = (first_remainder << 64) / b.significand;
    const bool rest = (first_remainder << 64) % b.significand != 0;
    const Wide quotient = (high << 64) | low | Wide{rest};
    return rounded({negative, quotient, a.scale - b.scale - 63 - 64});
  }

  // Changing the sign is a bit operation: it raises nothing, even for NaNs.
  Extended negate(Extended a) override {
    a.sign_exponent = static_cast<std::uint16_t>(a.sign_exponent ^ sign_bit);
    return a;
  }

  Comparison compare(Extended x, Extended y) override {
    const Operand a = take_apart(x);
    const Operand b = take_apart(y);
    if (a.is_nan() || b.is_nan() || a.kind == Kind::unsupported || b.kind == Kind::unsupported) {
      flags_ |= flag_invalid;
      return Comparison::unordered;
    }
    note_denormals(a, b);
    const int order = signed_order(a) - signed_order(b);
    if (order != 0) return order < 0 ? Comparison::less : Comparison::greater;
    if (a.kind == Kind::zero) return Comparison::equal;
    const int magnitude = magnitude_order(a, b);
    if (magnitude == 0) return Comparison::equal;
    return (magnitude < 0) != a.negative ? Comparison::less : Comparison::greater;
  }

  Extended round_to_integral(Extended x) override {
    const Operand a = take_apart(x);
    if (const auto special = nan_or_unsupported(a, a)) return *special;
    if (a.kind != Kind::finite) return x;
    note_denormals(a, a);
    if (a.scale >= 0) return x;
    const soft::IntegralValue integral =
        soft::round_to_integer(a.negative, a.significand, a.scale, rounding());
    if (integral.inexact) flags_ |= flag_inexact;
    if (integral.magnitude == 0) return zero_of(a.negative);
    return exact_extended({a.negative, integral.magnitude, 0});
  }

  Single store_single(Extended a) override {
    return single_from_bits(static_cast<std::uint32_t>(store_ieee(a, soft::single_format)));
  }
  double store_double(Extended a) override {
    return std::bit_cast<double>(store_ieee(a, soft::double_format));
  }
  std::int16_t store_int16(Extended a) override {
    return static_cast<std::int16_t>(store_integer(a, INT16_MIN, INT16_MAX));
  }
  std::int32_t store_int32(Extended a) override {
    return static_cast<std::int32_t>(store_integer(a, INT32_MIN, INT32_MAX));
  }

 private:
  Rounding rounding() const { return rounding_of(control_word_); }

  // Precision control (bits 8..9) narrows the significand of arithmetic
  // results; the exponent range stays the extended one. The reserved
  // setting 01 is taken as 64 bits.
  Format arithmetic_format() const {
    Format format = soft::extended_format;
    switch ((control_word_ >> 8) & 3u) {
      case 0:
        format.precision = 24;
        break;
      case 2:
        format.precision = 53;
        break;
      default:
        break;
    }
    return format;
  }

  Extended invalid() {
    flags_ |= flag_invalid;
    return real_indefinite;
  }

  // The masked responses that come before any arithmetic: an unsupported
  // format gives the indefinite, a NaN operand gives the chosen NaN, quieted
  // (a signalling one is an invalid operation).
  std::optional<Extended> nan_or_unsupported(const Operand& a, const Operand& b) {
    if (a.kind == Kind::unsupported || b.kind == Kind::unsupported) return invalid();
    if (!a.is_nan() && !b.is_nan()) return std::nullopt;
    if (a.kind == Kind::signalling_nan || b.kind == Kind::signalling_nan) flags_ |= flag_invalid;
    Extended result = chosen_nan(a, b).bits;
    result.significand |= quiet_bit;
    return result;
  }

  // Arithmetic, comparison and FRNDINT report a denormal operand; the
  // stores to memory formats do not.
  void note_denormals(const Operand& a, const Operand& b) {
    if (a.denormal || b.denormal) flags_ |= flag_denormal;
  }

  Extended rounded(ExactValue value) {
    const Format format = arithmetic_format();
    return soft::to_extended(soft::round_exact(value, format, rounding(), flags_),
                             format.precision);
  }
  // A value that fits the 64-bit significand: no rounding takes place.
  Extended exact_extended(ExactValue value) {
    return soft::to_extended(
        soft::round_exact(value, soft::extended_format, Rounding::nearest, flags_), 64);
  }

  Extended sum(Extended x, Extended y, bool subtract) {
    const Operand a = take_apart(x);
    Operand b = take_apart(y);
    if (const auto special = nan_or_unsupported(a, b)) return *special;
    note_denormals(a, b);
    if (subtract) b.negative = !b.negative;
    if (a.kind == Kind::infinity) {
      if (b.kind == Kind::infinity && a.negative != b.negative) return invalid();
      return infinity_of(a.negative);
    }
    if (b.kind == Kind::infinity) return infinity_of(b.negative);
    if (a.kind == Kind::zero && b.kind == Kind::zero) {
      return zero_of(a.negative == b.negative ? a.negative : rounding() == Rounding::down);
    }
    if (b.kind == Kind::zero) return rounded(a.exact());
    if (a.kind == Kind::zero) return rounded(b.exact());

    // The operand with the larger exponent sits at bits 126..63; the other is
    // shifted into line, and what drops out of the 128 bits is jammed.
    const bool a_larger = a.scale >= b.scale;
    const Operand& large = a_larger ? a : b;
    const Operand& small = a_larger ? b : a;
    const int distance = large.scale - small.scale;
    const Wide large_bits = Wide{large.significand} << 63;
    const Wide small_full = Wide{small.significand} << 63;
    Wide small_bits = 1;
    if (distance < 128) {
      const Wide lost = distance == 0 ? 0 : small_full & ((Wide{1} << distance) - 1);
      small_bits = (small_full >> distance) | Wide{lost != 0};
    }
    const int scale = large.scale - 63;
    if (large.negative == small.negative) {
      return rounded({large.negative, large_bits + small_bits, scale});
    }
    if (large_bits == small_bits) {
      return zero_of(rounding() == Rounding::down);
    }
    if (large_bits > small_bits) return rounded({large.negative, large_bits - small_bits, scale});
    return rounded({small.negative, small_bits - large_bits, scale});
  }

  // -1, 0 or 1 for negative, zero and positive operands.
  static int signed_order(const Operand& a) {
    if (a.kind == Kind::zero) return 0;
    return a.negative ? -1 : 1;
  }

  // Orders the magnitudes of two nonzero operands of one sign.
  static int magnitude_order(const Operand& a, const Operand& b) {
    if (a.kind == Kind::infinity || b.kind == Kind::infinity) {
      return (a.kind == Kind::infinity ? 1 : 0) - (b.kind == Kind::infinity ? 1 : 0);
    }
    if (a.scale != b.scale) return a.scale < b.scale ? -1 : 1;
    if (a.significand != b.significand) return a.significand < b.significand ? -1 : 1;
    return 0;
  }

  Extended widen_ieee(std::uint64_t bits, Format format) {
    const int fraction_bits = format.precision - 1;
    const std::uint64_t fraction = bits & (~std::uint64_t{0} >> (64 - fraction_bits));
    const auto exponent_field = static_cast<int>(
        (bits >> fraction_bits) & (~std::uint64_t{0} >> (64 - format.exponent_bits)));
    const bool negative = (bits >> (fraction_bits + format.exponent_bits)) != 0;
    const int all_ones = (1 << format.exponent_bits) - 1;
    if (exponent_field == all_ones) {
      if (fraction == 0) return infinity_of(negative);
      // A signalling NaN is an invalid operand; the load quiets it.
      if ((fraction >> (fraction_bits - 1)) == 0) flags_ |= flag_invalid;
      const std::uint64_t significand =
          integer_bit | quiet_bit | (fraction << (64 - format.precision));
      return {significand,
              static_cast<std::uint16_t>((negative ? sign_bit : 0) | extended_max_exponent)};
    }
    if (exponent_field == 0) {
      if (fraction == 0) return zero_of(negative);
      flags_ |= flag_denormal;
      return exact_extended({negative, fraction, format.min_exponent - fraction_bits});
    }
    const std::uint64_t significand = fraction | (std::uint64_t{1} << fraction_bits);
    return exact_extended(
        {negative, significand, exponent_field - format.max_exponent - fraction_bits});
  }

  std::uint64_t store_ieee(Extended x, Format format) {
    const int fraction_bits = format.precision - 1;
    const std::uint64_t sign = (x.sign_exponent & sign_bit) != 0
                                   ? std::uint64_t{1} << (fraction_bits + format.exponent_bits)
                                   : 0;
    const std::uint64_t infinity_bits = (~std::uint64_t{0} >> (64 - format.exponent_bits))
                                        << fraction_bits;
    const std::uint64_t quiet = std::uint64_t{1} << (fraction_bits - 1);
    const Operand a = take_apart(x);
    switch (a.kind) {
      case Kind::unsupported:
        flags_ |= flag_invalid;
        return (std::uint64_t{1} << (fraction_bits + format.exponent_bits)) | infinity_bits | quiet;
      case Kind::signalling_nan:
      case Kind::quiet_nan:
        // The payload keeps its upper bits; the rest is cut off.
        if (a.kind == Kind::signalling_nan) flags_ |= flag_invalid;
        return sign | infinity_bits | quiet |
               ((x.significand & ~integer_bit) >> (64 - format.precision));
      case Kind::infinity:
        return sign | infinity_bits;
      case Kind::zero:
        return sign;
      case Kind::finite:
        break;
    }
    return soft::to_ieee_bits(soft::round_exact(a.exact(), format, rounding(), flags_), format);
  }

  // FIST: anything that does not round into [min, max] is an invalid
  // operation and gives the integer indefinite, min.
  std::int64_t store_integer(Extended x, std::int64_t min, std::int64_t max) {
    const Operand a = take_apart(x);
    if (a.kind == Kind::zero) return 0;
    if (a.kind != Kind::finite || a.scale >= 0) {
      flags_ |= flag_invalid;
      return min;
    }
    const soft::IntegralValue integral =
        soft::round_to_integer(a.negative, a.significand, a.scale, rounding());
    const auto limit = static_cast<std::uint64_t>(a.negative ? -min : max);
    if (integral.magnitude > limit) {
      flags_ |= flag_invalid;
      return min;
    }
    if (integral.inexact) flags_ |= flag_inexact;
    const auto magnitude = static_cast<std::int64_t>(integral.magnitude);
    return a.negative ? -magnitude : magnitude;
  }

  std::uint16_t control_word_ = 0x037F;
  unsigned flags_ = 0;
};

}  // namespace

std::unique_ptr<Engine> make_software_engine() { return std::make_unique<SoftwareEngine>(); }

}  // namespace arcdemo::numeric
