// Every operation of Numbers against the same operation on the unit alone:
// the result's bits and the error raised must agree, whether Numbers takes a
// shortcut in double or not, under the run-time control word and under
// others (another rounding direction, 53- and 24-bit precision).

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "numeric/hardware_engine.h"
#include "numeric/numbers.h"
#include "tests/graphics/two_screens.h"
#include "tests/support/host_engine.h"
#include "tests/support/raised_error.h"
#include "tests/support/result_bits.h"

namespace arcdemo::tests {
namespace {

using numeric::Extended;
using numeric::Rounding;
using numeric::Single;

// Both sides work on the same engine, so a control word set through Numbers also governs the
// direct calls that supply the expected answers.
class NumbersShortcuts : public ::testing::Test {
 protected:
  NumbersShortcuts() { numbers.reset_arithmetic(); }

  // Numbers' answer.
  template <typename F>
  static Outcome through_numbers(F&& f) {
    return outcome_of(std::forward<F>(f));
  }

  // The unit's answer, with its flags turned into the error that the
  // run-time raises for them.
  template <typename F>
  Outcome on_unit(F&& f) {
    // Throws away flags left by earlier operations, such as those run through Numbers; otherwise
    // they would count as raised by f.
    engine->take_flags();
    const auto value = f();
    // In the control word a set bit masks its exception, so the complement keeps the unmasked
    // ones, and 0x3F limits the result to the six exception flags. This has to come after f has
    // run and before anything else uses the engine.
    const unsigned unmasked = engine->take_flags() & ~engine->control_word() & 0x3Fu;
    Outcome outcome = outcome_of_value(value);
    // Division by zero has its own error only when invalid isn't raised with it. If both are, the
    // next test reports overflow. In each error case the value is left empty, so the masked result
    // isn't compared. Underflow, inexact and denormal never become errors here.
    if ((unmasked & numeric::flag_divide_by_zero) != 0 && (unmasked & numeric::flag_invalid) == 0) {
      return {{}, numeric::error::division_by_zero};
    }
    if ((unmasked &
         (numeric::flag_invalid | numeric::flag_overflow | numeric::flag_divide_by_zero)) != 0) {
      return {{}, numeric::error::overflow};
    }
    return outcome;
  }

  Extended integral_on_unit(Extended a, Rounding rounding) {
    // The caller's word is put back before returning, because on_unit reads the exception masks
    // from it afterwards and later operations need its rounding. The flags raised by the rounding
    // are left for on_unit to take.
    const std::uint16_t saved = engine->control_word();
    engine->set_control_word(numeric::with_rounding(saved, rounding));
    const Extended result = engine->round_to_integral(a);
    engine->set_control_word(saved);
    return result;
  }

  // Packs the sign into bit 15 above the biased exponent: a negative value with exponent 16383
  // gets 0xBFFF, which is -1 when the significand is 2^63. The significand is taken as it is, so
  // encodings without an integer bit can be made too.
  static Extended extended(bool negative, int exponent, std::uint64_t significand) {
    return {significand, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponent & 0x7FFF))};
  }

  // Operands: specials, edges of double's range, 53- and 54-bit values,
  // integers, halves and random values near the scene's magnitudes.
  std::vector<Extended> operands() {
    std::vector<Extended> pool;
    constexpr std::uint64_t one = std::uint64_t{1} << 63;
    constexpr int bias = 16383;
    for (const bool negative : {false, true}) {
      pool.push_back(extended(negative, 0, 0));                         // zero
      pool.push_back(extended(negative, 0, 1));                         // denormal
      pool.push_back(extended(negative, 0, one));                       // pseudo-denormal
      pool.push_back(extended(negative, bias, 0x4000000000000000ull));  // unnormal
      pool.push_back(extended(negative, 0x7FFF, one));                  // infinity
      pool.push_back(extended(negative, 0x7FFF, one | (one >> 1)));     // quiet NaN
      pool.push_back(extended(negative, 0x7FFF, one | 1));              // signalling NaN
      // Unbiased exponents at which a format begins or ends: -1074 and -1022 are double's smallest
      // denormal and normal, -149 and -126 those of a Single, 14 to 16 surround the 16-bit
      // integers, and 127 and 1023 are the highest finite exponents of Single and double.
      for (const int e : {-1075, -1074, -1023, -1022, -1021, -149, -126, 0, 1, 14, 15, 16, 127, 128,
                          1023, 1024}) {
        pool.push_back(extended(negative, bias + e, one));
        // A shift by 11 leaves 53 ones, the most a double can hold. The 54-bit value below no
        // longer fits, so a shortcut that took it into double would lose its last bit.
        pool.push_back(extended(negative, bias + e, ~std::uint64_t{0} << 11));  // 53 bits
        pool.push_back(extended(negative, bias + e, ~std::uint64_t{0} << 10));  // 54 bits
      }
    }
    for (const double v : {0.5, 1.5, 2.5, 3.5, -0.5, -2.5, 32767.0, 32767.5, -32768.0, -32768.5,
                           32768.0, 100.0, 199.0, 0.0099999998, 6.2800002, 1e-300, -1e-300}) {
      pool.push_back(numbers.from_double(v));
    }
    Draws draws(42);
    for (int i = 0; i < 160; ++i) {
      // Setting the top bit makes each random value a proper normal number, since its exponent
      // stays near the bias.
      std::uint64_t significand = one | (static_cast<std::uint64_t>(draws.between(0, INT64_MAX)));
      const auto kept = draws.between(1, 64);  // significant bits
      // Clears all but the top kept bits, so that some values fit a double and others don't: 53
      // clears the low 11 bits, 64 clears none. As kept is at least 1, the shift is at most 63; a
      // shift by 64 would be undefined.
      significand &= ~std::uint64_t{0} << (64 - kept);
      pool.push_back(extended(draws.chance(0.5), bias + static_cast<int>(draws.between(-30, 20)),
                              significand));
    }
    return pool;
  }

  // Shows operands and control word in hexadecimal, enough to repeat a failing case. A failure
  // ends only this helper, so the test loops check HasFatalFailure themselves.
  void expect_same(const Outcome& through, const Outcome& unit, const char* operation, Extended a,
                   Extended b = {}) {
    ASSERT_EQ(through, unit) << operation << " of " << std::hex << a.sign_exponent << ":"
                             << a.significand << " and " << b.sign_exponent << ":" << b.significand
                             << " under control word " << engine->control_word();
  }

  std::unique_ptr<numeric::Engine> engine = make_host_engine();
  ThrowingErrorSink errors;
  numeric::Numbers numbers{*engine, errors};
};

// Bits 8 and 9 select the precision: both set means 64 bits, only bit 9 means 53, neither means
// 24. The last three words change how a result is rounded, so a shortcut that fits the first word
// alone would show up under them.
const std::uint16_t control_words[] = {
    numeric::run_time_control_word,
    numeric::with_rounding(numeric::run_time_control_word, Rounding::down),
    static_cast<std::uint16_t>(numeric::run_time_control_word & ~0x0100u),  // 53 bits
    static_cast<std::uint16_t>(numeric::run_time_control_word & ~0x0300u),  // 24 bits
};

TEST_F(NumbersShortcuts, BinaryOperationsAsOnTheUnit) {
  const std::vector<Extended> pool = operands();
  for (const std::uint16_t control_word : control_words) {
    // Set through Numbers and not on the engine directly, so that Numbers takes part in the change
    // and can decide whether its shortcuts still apply.
    numbers.set_control_word(control_word);
    for (const Extended a : pool) {
      // Pairs each operand with each, itself included and in both orders. The pool has 287
      // entries, which makes 82369 pairs for each control word.
      for (const Extended b : pool) {
        // C++ doesn't fix which of the two arguments is evaluated first. Either order works,
        // because on_unit clears the flags before its operation and takes them after it.
        expect_same(through_numbers([&] { return numbers.add(a, b); }),
                    on_unit([&] { return engine->add(a, b); }), "add", a, b);
        expect_same(through_numbers([&] { return numbers.subtract(a, b); }),
                    on_unit([&] { return engine->subtract(a, b); }), "subtract", a, b);
        expect_same(through_numbers([&] { return numbers.multiply(a, b); }),
                    on_unit([&] { return engine->multiply(a, b); }), "multiply", a, b);
        // With a NaN operand the comparison is unordered and the lambda yields false, but the
        // invalid flag turns the expected outcome into an error. Numbers must therefore raise it
        // too, not just answer false.
        expect_same(through_numbers([&] { return numbers.greater(a, b); }),
                    on_unit([&] { return engine->compare(a, b) == numeric::Comparison::greater; }),
                    "greater", a, b);
        expect_same(through_numbers([&] { return numbers.less(a, b); }),
                    on_unit([&] { return engine->compare(a, b) == numeric::Comparison::less; }),
                    "less", a, b);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST_F(NumbersShortcuts, UnaryOperationsAndConversionsAsOnTheUnit) {
  const std::vector<Extended> pool = operands();
  for (const std::uint16_t control_word : control_words) {
    numbers.set_control_word(control_word);
    for (const Extended a : pool) {
      expect_same(through_numbers([&] { return numbers.negate(a); }),
                  on_unit([&] { return engine->negate(a); }), "negate", a);
      // The direction is fixed to down on the unit's side whatever the control word says, so the
      // floor must not depend on the rounding set in this loop.
      expect_same(through_numbers([&] { return numbers.floor_value(a); }),
                  on_unit([&] { return integral_on_unit(a, Rounding::down); }), "floor", a);
      expect_same(through_numbers([&] { return numbers.truncate(a); }),
                  on_unit([&] { return integral_on_unit(a, Rounding::toward_zero); }), "truncate",
                  a);
      expect_same(through_numbers([&] { return numbers.store(a); }),
                  on_unit([&] { return engine->store_single(a); }), "store", a);
      expect_same(through_numbers([&] { return numbers.store_double(a); }),
                  on_unit([&] { return engine->store_double(a); }), "store_double", a);
      // Out of range, the unit stores the indefinite integer and raises invalid; on_unit then
      // drops the integer and expects overflow. At 32767.5 the control word decides: rounding down
      // gives 32767, rounding to nearest gives the error.
      expect_same(through_numbers([&] { return numbers.to_int16(a); }),
                  on_unit([&] { return engine->store_int16(a); }), "to_int16", a);
      if (HasFatalFailure()) return;
    }
  }
}

TEST_F(NumbersShortcuts, ValuesComeInAsOnTheUnit) {
  std::vector<double> doubles = {0.0,
                                 -0.0,
                                 1.0,
                                 -2.5,
                                 std::numeric_limits<double>::min(),
                                 std::numeric_limits<double>::denorm_min(),
                                 std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::signaling_NaN()};
  std::vector<Single> singles = {0.0F,
                                 -0.0F,
                                 1.0F,
                                 std::numeric_limits<Single>::min(),
                                 std::numeric_limits<Single>::denorm_min(),
                                 std::numeric_limits<Single>::max(),
                                 -std::numeric_limits<Single>::infinity(),
                                 std::numeric_limits<Single>::quiet_NaN(),
                                 std::numeric_limits<Single>::signaling_NaN()};
  Draws draws(8);
  for (int i = 0; i < 20000; ++i) {
    // The draw leaves the sign bit clear. Multiplying by 3 wraps modulo 2^64, which is well
    // defined for unsigned values, and can set it: 0x4000000000000000, which is 2.0, becomes
    // 0xC000000000000000, which is -2.0.
    doubles.push_back(std::bit_cast<double>(
        static_cast<std::uint64_t>(draws.between(0, INT64_MAX)) * (draws.chance(0.5) ? 1u : 3u)));
    singles.push_back(
        numeric::single_from_bits(static_cast<std::uint32_t>(draws.between(0, 0xFFFFFFFF))));
  }
  for (const double v : doubles) {
    // The assertion stands in the test body itself, so a failure ends the test at once and no
    // HasFatalFailure check is needed.
    ASSERT_EQ(through_numbers([&] { return numbers.from_double(v); }),
              on_unit([&] { return engine->from_double(v); }))
        << v;
  }
  for (const Single v : singles) {
    ASSERT_EQ(through_numbers([&] { return numbers.widen(v); }),
              on_unit([&] { return engine->widen(v); }))
        << v;
  }
  // INT32_MIN has no positive counterpart in 32 bits, so a conversion that negated the integer
  // first would overflow on it.
  for (const std::int32_t v : {0, 1, -1, 32767, -32768, INT32_MAX, INT32_MIN}) {
    ASSERT_EQ(through_numbers([&] { return numbers.from_integer(v); }),
              on_unit([&] { return engine->from_integer(v); }))
        << v;
  }
}

}  // namespace
}  // namespace arcdemo::tests
