/*
 * Carries the operations that the inline shortcuts of Numbers leave to the engine, and turns the
 * engine's flags into run-time errors. Flags are examined after each engine operation, so an error
 * stops a composition at that step. Loading a control word for good also refreshes the cached
 * state those shortcuts test.
 */
#include "numeric/numbers.h"

namespace arcdemo::numeric {

void Numbers::reset_arithmetic() {
  engine_.reset(run_time_control_word);
  engine_.take_flags();
  at_run_time_rounding_ = rounds_to_nearest_extended_on_unit();
}

void Numbers::set_control_word(std::uint16_t control_word) {
  engine_.set_control_word(control_word);
  at_run_time_rounding_ = rounds_to_nearest_extended_on_unit();
}

bool Numbers::rounds_to_nearest_extended_on_unit() const {
  // Bits 8..9 set mean 64-bit precision, bits 10..11 clear mean nearest: 0x037F & 0x0F00 gives
  // 0x0300.
  return (engine_.control_word() & 0x0F00u) == 0x0300u;
}

Single Numbers::sum_on_unit(Single a, Single b) { return store(add(widen(a), widen(b))); }

Single Numbers::floor_scaled_plus_on_unit(Single v, Single scale, Single addend) {
  return store(add(floor_value(multiply(widen(v), widen(scale))), widen(addend)));
}

std::int16_t Numbers::single_to_int16_on_unit(Single value) { return to_int16(widen(value)); }

Comparison Numbers::compare_on_unit(Extended a, Extended b) {
  return checked(engine_.compare(a, b));
}

Extended Numbers::integral_on_unit(Extended a, Rounding rounding) {
  const std::uint16_t saved = engine_.control_word();
  engine_.set_control_word(with_rounding(saved, rounding));
  const Extended result = engine_.round_to_integral(a);
  // Restored before checked, which may leave by an exception; at_run_time_rounding_ therefore
  // stays true to the unit.
  engine_.set_control_word(saved);
  return checked(result);
}

void Numbers::raise_pending() {
  const unsigned flags = engine_.take_flags();
  // Only these three can become an error; most operations raise none.
  if ((flags & (flag_invalid | flag_divide_by_zero | flag_overflow)) == 0) return;
  // A set mask bit in the control word's low six bits silences the flag at the same position.
  const unsigned unmasked = flags & ~engine_.control_word() & 0x3Fu;
  if (unmasked == 0) return;
  // With invalid also unmasked, error 6 wins.
  if ((unmasked & flag_divide_by_zero) != 0 && (unmasked & flag_invalid) == 0) {
    errors_.raise_error(error::division_by_zero);
  }
  if ((unmasked & (flag_invalid | flag_overflow | flag_divide_by_zero)) != 0) {
    errors_.raise_error(error::overflow);
  }
}

}  // namespace arcdemo::numeric
