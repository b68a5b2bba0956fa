#pragma once
// The working-precision operations that the scene and the graphics code
// compute with. Each operation runs on the chosen engine and raises the
// unmasked exceptions as run-time errors: invalid operation and overflow
// give error 6, division by zero error 11. Denormal, underflow and inexact
// results are delivered silently.

#include <cmath>
#include <cstdint>

#include "numeric/engine.h"
#include "numeric/exact_double.h"
#include "numeric/random.h"
#include "numeric/run_error.h"

namespace arcdemo::numeric {

class Numbers {
 public:
  Numbers(Engine& engine, ErrorSink& errors) : engine_(engine), errors_(errors) {}

  // Empties the unit and puts the run-time control state into effect.
  void reset_arithmetic();
  // Loads another control word. The Single operations below rely on every
  // change of the control word going through here or reset_arithmetic.
  void set_control_word(std::uint16_t control_word);
  // The end of the program: the unit gives the host its state back.
  void shut_down_arithmetic() {
    at_run_time_rounding_ = false;
    engine_.shut_down();
  }

  // Each operation takes the shortcut of exact_double.h where operands and
  // result are exact doubles, and goes to the unit otherwise. Sums and
  // products also need the unit to round to nearest with the 64-bit
  // significand: another precision could round the result, another direction
  // could turn an exact zero sum into -0.
  Extended widen(Single value) {
    if (zero_or_normal(value)) return extended_of(static_cast<double>(value));
    return checked(engine_.widen(value));
  }
  Extended from_double(double value) {
    if (zero_or_normal(value)) return extended_of(value);
    return checked(engine_.from_double(value));
  }
  Extended from_integer(std::int32_t value) { return extended_of(static_cast<double>(value)); }
  Extended add(Extended a, Extended b) {
    const double x = exact_double_of(a);
    const double y = exact_double_of(b);
    const double s = x + y;
    if (zero_or_normal(s) && sum_is_exact(x, y, s) && rounds_to_nearest_extended()) {
      return extended_of(s);
    }
    return checked(engine_.add(a, b));
  }
  Extended subtract(Extended a, Extended b) {
    const double x = exact_double_of(a);
    const double y = -exact_double_of(b);
    const double s = x + y;
    if (zero_or_normal(s) && sum_is_exact(x, y, s) && rounds_to_nearest_extended()) {
      return extended_of(s);
    }
    return checked(engine_.subtract(a, b));
  }
  Extended multiply(Extended a, Extended b) {
    const double p = exact_double_of(a) * exact_double_of(b);
    if (zero_or_normal(p) && product_is_exact(a, b, p) && rounds_to_nearest_extended()) {
      return extended_of(p);
    }
    return checked(engine_.multiply(a, b));
  }
  Extended divide(Extended a, Extended b) { return checked(engine_.divide(a, b)); }
  Extended negate(Extended a) {
    if (exact_double_of(a) == exact_double_of(a)) {
      return {a.significand, static_cast<std::uint16_t>(a.sign_exponent ^ 0x8000u)};
    }
    return checked(engine_.negate(a));
  }

  bool greater(Extended a, Extended b) { return compare(a, b) == Comparison::greater; }
  bool less(Extended a, Extended b) { return compare(a, b) == Comparison::less; }

  // The largest integral value not above a, kept in working precision.
  Extended floor_value(Extended a) { return integral_toward(a, Rounding::down); }
  // The integral part of a, toward zero.
  Extended truncate(Extended a) { return integral_toward(a, Rounding::toward_zero); }

  // Rounds to the nearest Single, ties to even. Into a normal Single or zero a
  // rounded store raises inexact or underflow only, never an error, and
  // rounding the exact value once to nearest is what the unit does.
  Single store(Extended a) {
    const double x = exact_double_of(a);
    const auto stored = static_cast<Single>(x);
    if (zero_or_normal(stored) && (static_cast<double>(stored) == x ||
                                   rounding_of(engine_.control_word()) == Rounding::nearest)) {
      return stored;
    }
    return checked(engine_.store_single(a));
  }
  double store_double(Extended a) {
    const double x = exact_double_of(a);
    if (x == x) return x;
    return checked(engine_.store_double(a));
  }
  // Rounds to the nearest integer, ties to even; error 6 outside
  // -32768..32767, infinities and NaN included.
  std::int16_t to_int16(Extended a) {
    const double x = exact_double_of(a);
    if (std::fabs(x) < 32767.5 && rounding_of(engine_.control_word()) == Rounding::nearest) {
      return nearest_int16(x);
    }
    return checked(engine_.store_int16(a));
  }
  // The same rule with the 32-bit range.
  std::int32_t to_int32(Extended a) { return checked(engine_.store_int32(a)); }

  // to_int16(widen(value)) in one step. Under round to nearest a finite value
  // of magnitude below 32767.5 raises nothing, so it is rounded here, ties to
  // even, as the unit would round it; any other value goes through the unit.
  std::int16_t single_to_int16(Single value) {
    if (std::fabs(value) < 32767.5F && at_run_time_rounding_) [[likely]] {
      // value + 1.5 * 2^23 lies in [2^23, 2^24), where a Single's step is 1:
      // the host rounds the sum to the integer nearest to value, ties to even
      // (the added number is even), and that integer is the sum's low bits.
      constexpr Single rounder = 0x1.8p23F;
      const std::uint32_t sum_bits = bits_of(value + rounder);
      return static_cast<std::int16_t>(static_cast<std::int32_t>(sum_bits) -
                                       static_cast<std::int32_t>(bits_of(rounder)));
    }
    return single_to_int16_on_unit(value);
  }

  // Operations on Singles, each defined as the composition of the operations
  // above that its comment names: same result, same error. Where the result
  // is provably that composition's they compute in float, which the host
  // rounds to nearest, ties to even, like the unit's stores; every other
  // case, a NaN, an infinity, a result that overflows or underflows, goes
  // the whole way through the unit. Rounded results take the shortcut only
  // while the unit rounds to nearest with the 64-bit significand
  // (at_run_time_rounding_).
  //
  // Why a float sum is the unit's: the unit rounds the exact sum of two
  // Singles to 64 bits and the store rounds that to 24. Rounding to nearest
  // twice, first to p' bits and then to p, gives the once-rounded sum of two
  // p-bit numbers whenever p' >= 2p + 2 (Figueroa, "When is double rounding
  // innocuous?", 1995); 64 >= 50. Denormal operands are exact in both and
  // their flag is masked; an infinite, NaN or denormal result goes to the
  // unit, which raises what it raises.

  // store(add(widen(a), widen(b))).
  Single sum(Single a, Single b) {
    if (at_run_time_rounding_) [[likely]] {
      const Single s = a + b;
      if (zero_or_normal(s)) [[likely]]
        return s;
    }
    return sum_on_unit(a, b);
  }

  // store(add(floor_value(multiply(widen(v), widen(scale))), widen(addend))).
  // Two Singles multiply exactly in double (48 significant bits) as in the
  // unit; an integer below 2^24 in magnitude is a Single, so the sum is one
  // of two Singles again.
  Single floor_scaled_plus(Single v, Single scale, Single addend) {
    if (at_run_time_rounding_) [[likely]] {
      const double product = static_cast<double>(v) * static_cast<double>(scale);
      if (std::fabs(product) < 0x1p24) [[likely]] {
        // Truncation is the floor of a product that is not negative. The
        // floor has the product's sign, a zero's included.
        auto floor = static_cast<std::int32_t>(product);
        if (product < 0.0 && static_cast<double>(floor) != product) --floor;
        const Single floored =
            std::copysign(static_cast<Single>(floor), static_cast<Single>(product));
        const Single s = floored + addend;
        if (zero_or_normal(s)) [[likely]]
          return s;
      }
    }
    return floor_scaled_plus_on_unit(v, scale, addend);
  }

  // floor_scaled_plus(next_random(random), scale, addend) for whole numbers,
  // the generator stepped alike. The value drawn is seed / 2^24: for
  // 0 < scale <= 2^16 the product seed * scale / 2^24 has at most 40
  // significant bits, which the unit holds exactly, its floor is
  // (seed * scale) >> 24, and the sum with |addend| <= 2^16 is an integer of
  // magnitude below 2^24, a Single. Nothing rounds, nothing is raised, and
  // an exact zero sum is +0 under round to nearest, as the integer gives it.
  // Without the float steps the radius reaches the arc sooner.
  Single floor_scaled_plus_of_next_random(RandomState& random, std::int32_t scale,
                                          std::int32_t addend) {
    const Single value = next_random(random);
    if (at_run_time_rounding_ && 0 < scale && scale <= 0x10000 && -0x10000 <= addend &&
        addend <= 0x10000) [[likely]] {
      const auto floor =
          static_cast<std::int32_t>((std::int64_t{random.random_seed} * scale) >> 24);
      return static_cast<Single>(floor + addend);
    }
    return floor_scaled_plus(value, static_cast<Single>(scale), static_cast<Single>(addend));
  }

  // store(negate(widen(a))). Nothing is rounded, so the rounding control
  // does not matter.
  Single negated(Single a) {
    if (zero_or_normal(a)) [[likely]]
      return -a;
    return store(negate(widen(a)));
  }

  // greater(widen(a), widen(b)) and less(widen(a), widen(b)): exact, and
  // only a NaN can raise anything.
  bool greater(Single a, Single b) {
    if (a > b) return true;
    if (a <= b) return false;
    return greater(widen(a), widen(b));
  }
  bool less(Single a, Single b) {
    if (a < b) return true;
    if (a >= b) return false;
    return less(widen(a), widen(b));
  }

  // Whether the unit computes as reset_arithmetic leaves it: to nearest with
  // the 64-bit significand. Then a result that double precision gives
  // exactly, or provably rounds to the same integer, need not use the unit.
  // Kept from the last control word that Numbers loaded, so it costs no
  // call to the engine.
  bool rounds_to_nearest_extended() const { return at_run_time_rounding_; }

 private:
  // For |value| < 32767.5. Ties to even is symmetric, so the magnitude is
  // rounded: its fraction above the integral part is exact.
  static std::int16_t nearest_int16(double value) {
    const double magnitude = std::fabs(value);
    const double below = std::floor(magnitude);
    const double fraction = magnitude - below;
    auto n = static_cast<std::int32_t>(below);
    if (fraction > 0.5 || (fraction == 0.5 && (n & 1) != 0)) ++n;
    return static_cast<std::int16_t>(value < 0 ? -n : n);
  }

  Comparison compare(Extended a, Extended b) {
    const double x = exact_double_of(a);
    const double y = exact_double_of(b);
    if (x < y) return Comparison::less;
    if (x > y) return Comparison::greater;
    if (x == y) return Comparison::equal;
    return compare_on_unit(a, b);
  }
  Extended integral_toward(Extended a, Rounding rounding) {
    const double x = exact_double_of(a);
    if (x == x && rounding == Rounding::down) return extended_of(std::floor(x));
    if (x == x && rounding == Rounding::toward_zero) return extended_of(std::trunc(x));
    return integral_on_unit(a, rounding);
  }
  Comparison compare_on_unit(Extended a, Extended b);
  bool rounds_to_nearest_extended_on_unit() const;
  // The compositions themselves, kept out of line so that the shortcuts
  // stay small enough to inline.
  [[gnu::noinline]] Single sum_on_unit(Single a, Single b);
  [[gnu::noinline]] Single floor_scaled_plus_on_unit(Single v, Single scale, Single addend);
  [[gnu::noinline]] std::int16_t single_to_int16_on_unit(Single value);
  Extended integral_on_unit(Extended a, Rounding rounding);
  void raise_pending();

  template <typename T>
  T checked(T value) {
    raise_pending();
    return value;
  }

  Engine& engine_;
  ErrorSink& errors_;
  // Whether the control word that Numbers last loaded rounds to nearest with
  // the 64-bit significand; read by the Single operations instead of asking
  // the engine each time.
  bool at_run_time_rounding_ = false;
};

}  // namespace arcdemo::numeric
