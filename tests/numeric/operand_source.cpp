/*
 * Turns a stream of pseudo-random draws into operands for arithmetic on the extended format,
 * weighted towards the encodings and values where rounding, overflow and special cases are
 * decided. Each operation has its own generator, which mixes special encodings and plain draws
 * with pairs built so that the result lands near a chosen edge. The pair generators choose the
 * wanted exponent of the result first and solve for the second operand's exponent. All values are
 * packed by make_extended, directly or through make_fixed, and neither rejects odd encodings.
 * Draws are taken in sequence, so adding, removing or reordering one changes the operands that
 * follow it.
 */
#include "tests/numeric/operand_source.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "numeric/soft_rounding.h"

namespace arcdemo::numeric::testing {

namespace {

using soft::Wide;

// Extended stores its leading significand bit explicitly, so a pattern with this bit clear is a
// distinct encoding, which special() makes use of.
constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;
// The largest field of a finite value; the next one, extended_max_exponent, belongs to infinities
// and NaNs.
constexpr int top_exponent_field = 0x7FFE;

// The lowest `count` bits set (count 0..64).
std::uint64_t low_ones(int count) { return count <= 0 ? 0 : ~std::uint64_t{0} >> (64 - count); }

int exponent_field_of(Extended x) { return x.sign_exponent & extended_max_exponent; }
bool negative_of(Extended x) { return (x.sign_exponent & 0x8000) != 0; }
// Callers test this before deriving b from a, because shifted() would turn a zero, denormal,
// infinity or NaN into something unrelated to it.
bool is_finite_normal(Extended x) {
  const int field = exponent_field_of(x);
  return field != 0 && field != extended_max_exponent && (x.significand & integer_bit) != 0;
}

// x^-1 modulo m, for x and m without a common factor: Euclid's algorithm
// with the coefficients of x kept modulo m.
std::uint64_t inverse_modulo(std::uint64_t x, std::uint64_t m) {
  // Each pair keeps r = t * x modulo m, starting from m = 0 * x and x = 1 * x. When next_r reaches
  // 0, r is the common factor 1, so t is the inverse. For x = 3 and m = 7, t runs through 0, 1, 5,
  // and 3 * 5 = 15 = 1 modulo 7.
  std::uint64_t t = 0;
  std::uint64_t next_t = 1;
  std::uint64_t r = m;
  std::uint64_t next_r = x;
  while (next_r != 0) {
    const std::uint64_t q = r / next_r;
    // The product can exceed 64 bits, so it is formed in Wide and reduced before narrowing.
    const auto q_t = static_cast<std::uint64_t>(Wide{q} * next_t % m);
    // Subtracts modulo m without passing below zero in unsigned arithmetic: t = 0, q_t = 2 and m =
    // 7 give 5.
    const std::uint64_t t_step = t >= q_t ? t - q_t : m - (q_t - t);
    t = next_t;
    next_t = t_step;
    const std::uint64_t r_step = r - q * next_r;
    r = next_r;
    next_r = r_step;
  }
  return t;
}

}  // namespace

// Packs the parts as given, without normalising. The field is masked, so a negative or too large
// one would wrap silently; callers clamp or bound it first.
Extended make_extended(bool negative, int exponent_field, std::uint64_t significand) {
  const auto field = static_cast<unsigned>(exponent_field) & extended_max_exponent;
  return {significand, static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | field)};
}

// Encodes magnitude / 2^fraction_bits as a normal value. The magnitude must not be zero, since the
// shift would then be 64. For magnitude 3 with one fraction bit the shift is 62 and the field
// equals the bias, which gives 1.5.
Extended make_fixed(bool negative, std::uint64_t magnitude, int fraction_bits) {
  const int shift = std::countl_zero(magnitude);
  return make_extended(negative, extended_exponent_bias + 63 - shift - fraction_bits,
                       magnitude << shift);
}

// Yields 0 to bound - 1, so bound must be positive. The remainder's slight bias does not matter
// for bounds this small.
int OperandSource::below(int bound) {
  return static_cast<int>(bits() % static_cast<std::uint64_t>(bound));
}

Extended OperandSource::special() {
  const bool negative = coin();
  switch (below(10)) {
    case 0:
      return make_extended(negative, 0, 0);
    case 1:
      return make_extended(negative, extended_max_exponent, integer_bit);
    case 2:  // quiet NaNs: the real indefinite and payloads large and small
      // The shift of 2 to 63 leaves a payload of 62 bits down to 1, clear of both the quiet and
      // the integer bit.
      return make_extended(negative, extended_max_exponent,
                           integer_bit | quiet_bit | (bits() >> (2 + below(62))));
    case 3:  // signalling NaNs
      // At least one payload bit must be set: with the quiet bit clear, a zero payload would
      // encode infinity.
      return make_extended(negative, extended_max_exponent,
                           integer_bit | std::max<std::uint64_t>(1, bits() >> (2 + below(62))));
    case 4:  // unnormals, pseudo-zeros among them
      // Shifting by at least 1 clears the integer bit under a nonzero exponent field; a
      // significand of 0 is the pseudo-zero.
      return make_extended(negative, 1 + below(top_exponent_field),
                           (bits() >> (1 + below(63))) & ~integer_bit);
    case 5:  // pseudo-infinities and pseudo-NaNs
      return make_extended(negative, extended_max_exponent, (bits() >> (1 + below(63))));
    case 6:  // pseudo-denormals
      return make_extended(negative, 0, integer_bit | (bits() >> (1 + below(63))));
    case 7:  // denormals down to the smallest
      return make_extended(negative, 0, std::max<std::uint64_t>(1, bits() >> (1 + below(63))));
    case 8: {  // the ends of the normal range
      const int field = coin() ? 1 : top_exponent_field;
      // Combines either end field with the smallest or largest significand, so the smallest normal
      // and the largest finite value both occur.
      return make_extended(negative, field, coin() ? integer_bit : ~std::uint64_t{0});
    }
    default:  // small integers and halves
      return make_fixed(negative, static_cast<std::uint64_t>(1 + below(8)), below(2));
  }
}

// Four draws in ten fall within 70 of the bias, two within the lowest 70 fields, two within the
// highest 70, and two anywhere. All results lie in 1 to top_exponent_field, so with significand()
// they form finite normal values.
int OperandSource::exponent_field() {
  switch (below(10)) {
    case 0:
    case 1:
    case 2:
    case 3:
      return extended_exponent_bias + below(141) - 70;
    case 4:
    case 5:
      return 1 + below(70);
    case 6:
    case 7:
      return top_exponent_field - below(70);
    default:
      return 1 + below(top_exponent_field);
  }
}

// Every case leaves the integer bit set, which callers rely on for normal operands.
std::uint64_t OperandSource::significand() {
  switch (below(6)) {
    case 0:  // a few leading bits: exact results and halfway cases
      // Clears the low 24 to 63 bits, which keeps between 1 and 40 leading ones of the
      // significand's places.
      return (bits() | integer_bit) & ~low_ones(63 - below(40));
    case 1:  // all ones or nearly: carries out of the significand
      return ~std::uint64_t{0} - static_cast<std::uint64_t>(below(4));
    case 2:  // just above a power of two
      return integer_bit | (bits() >> (1 + below(63)));
    case 3:  // trailing ones
      return bits() | integer_bit | low_ones(below(64));
    case 4:  // a single bit below the integer bit
      return integer_bit | (std::uint64_t{1} << below(63));
    default:
      return bits() | integer_bit;
  }
}

// Scales by 2^delta through the exponent alone. At the ends of the normal range the field is
// clamped, so the value may move by less than delta, and a field of 0 comes out as at least 1.
Extended OperandSource::shifted(Extended x, int delta) {
  const int field = std::clamp(exponent_field_of(x) + delta, 1, top_exponent_field);
  return make_extended(negative_of(x), field, x.significand);
}

OperandPair OperandSource::specials() {
  if (coin()) return {special(), special()};
  // Two NaNs that differ only in the sign, the quiet bit or the low payload.
  const std::uint64_t payload = std::max<std::uint64_t>(1, bits() >> (2 + below(62)));
  const Extended a = make_extended(coin(), extended_max_exponent,
                                   integer_bit | (coin() ? quiet_bit : 0) | payload);
  Extended b = a;
  switch (below(3)) {
    case 0:
      b.sign_exponent ^= 0x8000;
      break;
    case 1:
      // The payload is nonzero, so b stays a NaN even when this clears the quiet bit.
      b.significand ^= quiet_bit;
      break;
    default:
      // Changes at most the two lowest payload bits. A draw of 0 gives two identical NaNs, and the
      // maximum keeps payload 1 ^ 1 from becoming infinity.
      b.significand = integer_bit | (a.significand & quiet_bit) |
                      std::max<std::uint64_t>(1, payload ^ static_cast<std::uint64_t>(below(4)));
      break;
  }
  return {a, b};
}

Extended OperandSource::any() {
  if (one_in(6)) return special();
  return make_extended(coin(), exponent_field(), significand());
}

OperandPair OperandSource::for_sum() {
  if (one_in(8)) return specials();
  Extended a = any();
  Extended b = any();
  switch (below(4)) {
    case 0:
      break;
    case 1: {  // close exponents: alignment, guard and sticky bits
      if (!is_finite_normal(a)) break;
      // Half the distances are 0 to 3; most others stay below 70, and a few reach 199, where b
      // lies wholly below a's significand and can affect only the rounding.
      const int distance = one_in(2) ? below(4) : (one_in(5) ? below(200) : below(70));
      const std::uint64_t mantissa = coin() ? significand() : a.significand;
      b = shifted(make_extended(coin(), exponent_field_of(a), mantissa), -distance);
      break;
    }
    case 2: {  // cancellation, exact zeros among them
      if (!is_finite_normal(a)) break;
      // Flips some of the lowest four bits. With no flip and no shift b is exactly -a and the sum
      // is zero; otherwise few significant bits survive.
      const std::uint64_t nearby = a.significand ^ static_cast<std::uint64_t>(below(16));
      b = shifted(make_extended(!negative_of(a), exponent_field_of(a), nearby | integer_bit),
                  -below(2));
      break;
    }
    default: {  // both at the top (overflow) or the bottom (subnormal sums)
      const bool top = coin();
      const bool negative = coin();
      const int field_a = top ? top_exponent_field - below(3) : below(3);
      const int field_b = top ? top_exponent_field - below(3) : below(3);
      // At field 0 the integer bit is cleared to make a true denormal. b is not masked, so at
      // field 0 it is a pseudo-denormal.
      const std::uint64_t mask = field_a == 0 ? ~integer_bit : ~std::uint64_t{0};
      a = make_extended(negative, field_a, significand() & mask);
      // At the top both signs agree so that the magnitudes add up and can overflow; at the bottom
      // they may differ.
      b = make_extended(top ? negative : coin(), field_b, significand());
      break;
    }
  }
  // The cases above derive b from a, often as the smaller one, so swapping exercises both operand
  // orders.
  if (coin()) std::swap(a, b);
  return {a, b};
}

OperandPair OperandSource::for_product() {
  if (one_in(8)) return specials();
  if (one_in(8)) return {any(), any()};
  const auto mantissa = [this] {
    // Keeps 1 to 33 leading bits. Two such significands multiply to at most 66 bits, close enough
    // to 64 for exact products and halfway cases to be common.
    return coin() ? (bits() | integer_bit) & ~low_ones(64 - 1 - below(33)) : significand();
  };
  const int field_a = exponent_field();
  int target = 0;  // the biased exponent of the product
  switch (below(4)) {
    case 0:
      target = exponent_field();
      break;
    case 1:
      target = extended_exponent_bias + below(200) - 100;
      break;
    case 2:
      // The target may lie outside the valid fields, because it only steers field_b: above the top
      // it aims at overflow, and below 1 at subnormal results.
      target = top_exponent_field + below(5) - 3;
      break;
    default:
      target = 1 - below(70);
      break;
  }
  // Biased exponents add with the bias counted twice, so field_a + field_b - bias = target. With
  // field_a at bias + 10 and the target at the bias, field_b is bias - 10. Clamping may miss the
  // target when field_a is extreme.
  const int field_b = std::clamp(target - field_a + extended_exponent_bias, 1, top_exponent_field);
  return {make_extended(coin(), field_a, mantissa()), make_extended(coin(), field_b, mantissa())};
}

OperandPair OperandSource::for_quotient() {
  if (one_in(8)) return specials();
  switch (below(5)) {
    case 0:
      return {any(), any()};
    case 1: {  // exact quotients: a = b * q with short b and q
      // The divisor has exactly 34 bits and the quotient 30, so their product fits in 64 bits and
      // a is exact.
      const std::uint64_t divisor = (bits() >> 30) | (std::uint64_t{1} << 33);
      const std::uint64_t quotient = (bits() >> 34) | (std::uint64_t{1} << 29);
      const Extended b = make_fixed(coin(), divisor, 0);
      const Extended a = make_fixed(coin(), divisor * quotient, 0);
      const int delta = exponent_field() - extended_exponent_bias;
      // Only exponents change here, so the significands still divide exactly; b's extra shift of
      // -5 to 5 varies the scale of the quotient.
      return {shifted(a, delta), shifted(b, delta + below(11) - 5)};
    }
    case 2: {  // division by a power of two into the subnormal range
      const Extended a = make_extended(coin(), 1 + below(100), significand());
      const int target = 1 - below(66);
      const int field_b =
          std::clamp(exponent_field_of(a) - target + extended_exponent_bias, 1, top_exponent_field);
      // The divisor's significand is exactly 1, so a's own bits are what the denormalising shift
      // of up to 65 places cuts off and rounds.
      return {a, make_extended(coin(), field_b, integer_bit)};
    }
    case 3: {
      // a / b within 2^-128 of a midpoint between 64-bit significands:
      // a * 2^65 = b * odd +- 1, so only the last remainder tells the side.
      const std::uint64_t divisor = bits() | integer_bit | 1;
      // The divisor is odd, so it shares no factor with 2^65 and the inverse exists.
      const auto power_residue = static_cast<std::uint64_t>((Wide{1} << 65) % divisor);
      const std::uint64_t inverse = inverse_modulo(power_residue, divisor);
      // The inverse leaves remainder 1 and its complement leaves -1, one for each side of the
      // midpoint. With divisor 7, 2^65 leaves 4, whose inverse is 2: 2 * 4 = 8 = 1, while 5 * 4 =
      // 20 = -1 modulo 7.
      const std::uint64_t dividend = coin() ? inverse : divisor - inverse;
      // A dividend without the integer bit is no normal significand. With it, a / b lies between
      // 1/2 and 1, so the odd multiplier has 65 bits and its last bit is the halfway bit.
      if (dividend < integer_bit) return {any(), any()};
      const int field_a = exponent_field();
      const int target = extended_exponent_bias + below(200) - 100;
      const int field_b =
          std::clamp(field_a - target + extended_exponent_bias, 1, top_exponent_field);
      return {make_extended(coin(), field_a, dividend), make_extended(coin(), field_b, divisor)};
    }
    default: {  // quotients at the top and the bottom of the range
      const int field_a = exponent_field();
      const int target = coin() ? top_exponent_field + below(5) - 3 : 1 - below(70);
      const int field_b =
          std::clamp(field_a - target + extended_exponent_bias, 1, top_exponent_field);
      return {make_extended(coin(), field_a, significand()),
              make_extended(coin(), field_b, significand())};
    }
  }
}

OperandPair OperandSource::for_comparison() {
  if (one_in(8)) return specials();
  const Extended a = any();
  Extended b = any();
  switch (below(5)) {
    case 0:
      b = a;
      break;
    case 1:
      b = make_extended(!negative_of(a), exponent_field_of(a), a.significand);
      break;
    case 2:
      b = make_extended(negative_of(a), exponent_field_of(a),
                        a.significand + (coin() ? 1 : ~std::uint64_t{0}));
      break;
    case 3:
      b = shifted(a, below(3) - 1);
      break;
    default:
      break;
  }
  return {a, b};
}

// Builds values around the rounding points of a narrower format, given by its stored fraction bits
// and the unbiased exponents of its smallest and largest normal values.
Extended OperandSource::near_format(int fraction_bits, int min_exponent, int max_exponent) {
  if (one_in(8)) return any();
  int exponent = 0;
  switch (below(3)) {
    case 0:
      // Runs from just above the smallest normal to below half the smallest subnormal: for single,
      // from 2^-125 down to 2^-151.
      exponent = min_exponent + 1 - below(fraction_bits + 4);
      break;
    case 1:
      exponent = max_exponent + 1 - below(3);
      break;
    default:
      exponent = min_exponent + below(max_exponent - min_exponent + 1);
      break;
  }
  // The bit that is the target format's lowest, counted in the significand.
  const int lsb = 63 - fraction_bits + std::max(0, min_exponent - exponent);
  std::uint64_t mantissa = coin() ? (bits() | integer_bit) : ~std::uint64_t{0};
  // Further down, the target's lowest bit lies above the whole significand, so there is nothing to
  // shape and the mantissa stays as drawn.
  if (lsb <= 63) {
    // Half a unit of the target's last place. For a normal single the lowest kept bit is 40 and
    // half is 2^39; the cases below give an exact value, a tie, and one step above or below the
    // tie.
    const std::uint64_t half = std::uint64_t{1} << (lsb - 1);
    const std::uint64_t kept = mantissa & ~low_ones(lsb);
    switch (below(5)) {
      case 0:
        mantissa = kept;
        break;
      case 1:
        mantissa = kept | half;
        break;
      case 2:
        mantissa = kept | (half + 1);
        break;
      case 3:
        mantissa = kept | (half - 1);
        break;
      default:
        break;
    }
  }
  return make_extended(coin(), exponent + extended_exponent_bias, mantissa | integer_bit);
}

Extended OperandSource::near_single() { return near_format(23, -126, 127); }
Extended OperandSource::near_double() { return near_format(52, -1022, 1023); }

// Clusters around 0 and the limits of 16-, 32- and 64-bit signed integers, then adds a fraction at
// or near one half to test rounding and range checks together.
Extended OperandSource::near_integer() {
  if (one_in(8)) return any();
  std::uint64_t whole = 0;
  switch (below(6)) {
    case 0:
      whole = static_cast<std::uint64_t>(below(5));
      break;
    case 1:
      whole = std::uint64_t{32768} + static_cast<std::uint64_t>(below(5)) - 2;
      break;
    case 2:
      whole = (std::uint64_t{1} << 31) + static_cast<std::uint64_t>(below(5)) - 2;
      break;
    case 3:
      whole = (std::uint64_t{1} << (62 + below(2))) - static_cast<std::uint64_t>(below(3));
      break;
    default:
      whole = bits() >> (24 + below(40));
      break;
  }
  // Fraction bits beside the whole part, as many as fit into 64 bits.
  const int room = std::countl_zero(whole | 1);
  // A whole part of 2^63 leaves no room and gets no fraction; smaller ones get up to 11 bits.
  const int fraction_bits = std::min(room, below(12));
  std::uint64_t fraction = 0;
  if (fraction_bits > 0) {
    // For 32767 with three fraction bits, half is 4, and the first three cases give 32767.5,
    // 32767.625 and 32767.375.
    const std::uint64_t half = std::uint64_t{1} << (fraction_bits - 1);
    switch (below(4)) {
      case 0:
        fraction = half;
        break;
      case 1:
        fraction = half + 1;
        break;
      case 2:
        fraction = half - 1;
        break;
      default:
        fraction = bits() & low_ones(fraction_bits);
        break;
    }
  }
  const std::uint64_t magnitude = (whole << fraction_bits) | fraction;
  // Zero is encoded here because make_fixed needs a set bit to normalise.
  if (magnitude == 0) return make_extended(coin(), 0, 0);
  return make_fixed(coin(), magnitude, fraction_bits);
}

std::uint32_t OperandSource::single_bits() {
  const std::uint32_t sign = coin() ? 0x80000000u : 0u;
  // The shift of 41 to 63 leaves 23 bits down to 1, so the fraction cannot spill into the
  // exponent.
  const auto fraction = static_cast<std::uint32_t>(bits() >> (41 + below(23)));
  switch (below(5)) {
    case 0:
      return sign | 0x7F800000u | fraction;  // infinity or NaN
    case 1:
      return sign | fraction;  // zero or subnormal
    default:
      return static_cast<std::uint32_t>(bits());
  }
}

std::uint64_t OperandSource::double_bits() {
  const std::uint64_t sign = coin() ? std::uint64_t{1} << 63 : 0;
  // As in single_bits(), but leaving 52 bits down to 1 for the wider fraction.
  const std::uint64_t fraction = bits() >> (12 + below(52));
  switch (below(5)) {
    case 0:
      return sign | (std::uint64_t{0x7FF} << 52) | fraction;
    case 1:
      return sign | fraction;
    default:
      return bits();
  }
}

std::int32_t OperandSource::integer() {
  switch (below(4)) {
    case 0:
      return coin() ? std::numeric_limits<std::int32_t>::min() + below(3)
                    : std::numeric_limits<std::int32_t>::max() - below(3);
    case 1:
      return below(33) - 16;
    default:
      // Keeps 32 bits down to 1, so magnitudes of every length occur; only an unshortened draw can
      // be negative.
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits() >> (32 + below(32))));
  }
}

}  // namespace arcdemo::numeric::testing
