// What each engine delivers for the special cases with every exception
// masked, and how it keeps the flags. These hold where no x87 is at hand to
// compare with, so they pin the software engine on every host.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "tests/numeric/engine_choice.h"

namespace arcdemo::numeric {
namespace {

using testing::EngineChoice;

// An Extended lists its significand first, then a word with the sign in bit 15 and a 15-bit
// exponent biased by 0x3FFF. The significand's leading integer bit is stored, not implied, so one
// is 0x8000000000000000 with exponent 0x3FFF and two differs only in the exponent.
constexpr Extended one{0x8000000000000000, 0x3FFF};
constexpr Extended two{0x8000000000000000, 0x4000};
constexpr Extended zero{0, 0};
constexpr Extended infinity{0x8000000000000000, 0x7FFF};
// All 64 significand bits set under the highest finite exponent, so doubling it must overflow;
// 0x7FFF is kept for infinities and NaNs.
constexpr Extended largest{0xFFFFFFFFFFFFFFFF, 0x7FFE};
constexpr Extended smallest_normal{0x8000000000000000, 0x0001};
// The quiet NaN that an invalid operation delivers when neither operand is a NaN: sign set, and
// only the top two significand bits.
constexpr Extended real_indefinite{0xC000000000000000, 0xFFFF};

enum class Operation { add, subtract, multiply, divide, round_to_integral };

// One operation with its exact result and its exact set of flags: an extra flag fails the case
// just as a missing one does. For round_to_integral, b is a filler that apply never reads.
struct MaskedCase {
  const char* what;
  Operation operation;
  Rounding rounding;
  Extended a;
  Extended b;
  Extended result;
  unsigned flags;
};

// Two rows need working out. Halving 0x8000000000000001 at exponent 1 gives 0x4000000000000000 and
// a half; the tie goes to even and the lost half raises underflow and inexact. Multiplying the
// largest denormal by 1 + 2^-63 gives just under 0x8000000000000000; rounded up to 64 bits it
// reaches the smallest normal even with an unlimited exponent, so it isn't tiny after rounding and
// underflow stays clear.
const MaskedCase masked_cases[] = {
    {"inf - inf", Operation::subtract, Rounding::nearest, infinity, infinity, real_indefinite,
     flag_invalid},
    {"0 * inf", Operation::multiply, Rounding::nearest, zero, infinity, real_indefinite,
     flag_invalid},
    {"0 / 0", Operation::divide, Rounding::nearest, zero, zero, real_indefinite, flag_invalid},
    {"1 / 0", Operation::divide, Rounding::nearest, one, zero, infinity, flag_divide_by_zero},
    {"unnormal + 1",
     Operation::add,
     Rounding::nearest,
     {0x4000000000000000, 0x3FFF},
     one,
     real_indefinite,
     flag_invalid},
    {"signalling NaN is quieted",
     Operation::add,
     Rounding::nearest,
     {0x8000000000000001, 0x7FFF},
     one,
     {0xC000000000000001, 0x7FFF},
     flag_invalid},
    {"larger NaN significand wins",
     Operation::add,
     Rounding::nearest,
     {0xC000000000000001, 0x7FFF},
     {0xC000000000000002, 0xFFFF},
     {0xC000000000000002, 0xFFFF},
     0},
    {"quiet NaN wins over signalling",
     Operation::multiply,
     Rounding::nearest,
     {0xBFFFFFFFFFFFFFFF, 0x7FFF},
     {0xC000000000000000, 0xFFFF},
     {0xC000000000000000, 0xFFFF},
     flag_invalid},
    {"equal NaN significands: positive wins",
     Operation::divide,
     Rounding::nearest,
     {0xC000000000000005, 0xFFFF},
     {0xC000000000000005, 0x7FFF},
     {0xC000000000000005, 0x7FFF},
     0},
    {"overflow to infinity", Operation::multiply, Rounding::nearest, largest, two, infinity,
     flag_overflow | flag_inexact},
    {"overflow toward zero", Operation::multiply, Rounding::toward_zero, largest, two, largest,
     flag_overflow | flag_inexact},
    {"x - x rounding down is -0", Operation::subtract, Rounding::down, one, one, {0, 0x8000}, 0},
    {"x - x rounding up is +0", Operation::subtract, Rounding::up, one, one, zero, 0},
    {"exact subnormal result",
     Operation::divide,
     Rounding::nearest,
     smallest_normal,
     two,
     {0x4000000000000000, 0},
     0},
    {"inexact subnormal result",
     Operation::divide,
     Rounding::nearest,
     {0x8000000000000001, 0x0001},
     two,
     {0x4000000000000000, 0},
     flag_underflow | flag_inexact},
    {"rounding up to the smallest normal is no underflow",
     Operation::multiply,
     Rounding::up,
     {0x7FFFFFFFFFFFFFFF, 0x0000},
     {0x8000000000000001, 0x3FFF},
     smallest_normal,
     flag_denormal | flag_inexact},
    {"pseudo-denormal operand",
     Operation::add,
     Rounding::nearest,
     {0x8000000000000000, 0},
     zero,
     smallest_normal,
     flag_denormal},
    {"integral part of a denormal, upward",
     Operation::round_to_integral,
     Rounding::up,
     {0x0000000000000001, 0},
     zero,
     one,
     flag_denormal | flag_inexact},
};

Extended apply(Engine& engine, const MaskedCase& c) {
  switch (c.operation) {
    case Operation::add:
      return engine.add(c.a, c.b);
    case Operation::subtract:
      return engine.subtract(c.a, c.b);
    case Operation::multiply:
      return engine.multiply(c.a, c.b);
    case Operation::divide:
      return engine.divide(c.a, c.b);
    case Operation::round_to_integral:
      return engine.round_to_integral(c.a);
  }
  // Reached only for a value outside the enumerators. Without a default label in the switch, a
  // compiler can still warn when a new Operation has no case.
  return {};
}

// The framework builds a new fixture for each test, so flags and control word never carry over
// from one test to the next.
class EngineOnEachHost : public ::testing::TestWithParam<EngineChoice> {
 protected:
  void SetUp() override {
    engine_ = GetParam().make();
    // GTEST_SKIP returns from SetUp, so reset isn't called on a null engine, and the test body
    // doesn't run either. The bodies can therefore use engine_ without checking it.
    if (!engine_) GTEST_SKIP() << GetParam().name << " is not available on this host";
    engine_->reset(run_time_control_word);
  }
  std::unique_ptr<Engine> engine_;
};

TEST_P(EngineOnEachHost, MaskedResponses) {
  for (const MaskedCase& c : masked_cases) {
    // Built from run_time_control_word each time, not from the engine's current word, so the
    // rounding of one row can't reach the next.
    engine_->set_control_word(with_rounding(run_time_control_word, c.rounding));
    const Extended result = apply(*engine_, c);
    EXPECT_EQ(result, c.result) << c.what << ": " << std::hex << result.sign_exponent << ":"
                                << result.significand;
    // Taking the flags also clears them, which lets the next row start with none raised. The
    // EXPECT macros carry on after a mismatch, so one bad row doesn't hide the others.
    EXPECT_EQ(engine_->take_flags(), c.flags) << c.what;
  }
}

TEST_P(EngineOnEachHost, SubtractAndDivideTakeTheirOperandsInOrder) {
  const Extended three = engine_->from_integer(3);
  // Swapped operands would give -2 here and 2 in the division below, which should give one half,
  // exponent 0x3FFE. All the results are exact, hence no flags.
  EXPECT_EQ(engine_->subtract(three, one), two);
  EXPECT_EQ(engine_->divide(one, two), (Extended{0x8000000000000000, 0x3FFE}));
  EXPECT_EQ(engine_->take_flags(), 0u);
}

TEST_P(EngineOnEachHost, FlagsStayRaisedUntilTakenAndResetClearsThem) {
  engine_->divide(one, zero);
  // 1/3 has no finite binary expansion and raises inexact. It must add to the divide-by-zero flag
  // already there, not replace it.
  engine_->divide(one, engine_->from_integer(3));
  EXPECT_EQ(engine_->take_flags(), flag_divide_by_zero | flag_inexact);
  EXPECT_EQ(engine_->take_flags(), 0u);

  // Leaves the invalid flag raised on purpose, so that only reset can account for the empty flags
  // below.
  engine_->subtract(infinity, infinity);
  engine_->reset(run_time_control_word);
  EXPECT_EQ(engine_->take_flags(), 0u);
  EXPECT_EQ(engine_->control_word(), run_time_control_word);
}

TEST_P(EngineOnEachHost, ComparisonIsExactAndSignalsOnNaN) {
  const Extended quiet_nan{0xC000000000000000, 0x7FFF};
  // Differs from one by 2^-63, in the last significand bit. A comparison that went through double
  // would call the two equal.
  const Extended just_above_one{0x8000000000000001, 0x3FFF};
  EXPECT_EQ(engine_->compare(one, just_above_one), Comparison::less);
  EXPECT_EQ(engine_->compare(zero, {0, 0x8000}), Comparison::equal);
  EXPECT_EQ(engine_->compare(infinity, largest), Comparison::greater);
  EXPECT_EQ(engine_->take_flags(), 0u);
  // The comparison signals even for a quiet NaN, which the arithmetic operations pass on without a
  // flag.
  EXPECT_EQ(engine_->compare(quiet_nan, one), Comparison::unordered);
  EXPECT_EQ(engine_->take_flags(), flag_invalid);
}

TEST_P(EngineOnEachHost, NegateOnlyFlipsTheSign) {
  const Extended signalling_nan{0x8000000000000001, 0x7FFF};
  // A negation done as a subtraction from zero would fail here: it would quiet the NaN and raise
  // invalid, and 0 - 0 under rounding to nearest is +0, not the -0 expected below.
  EXPECT_EQ(engine_->negate(signalling_nan), (Extended{0x8000000000000001, 0xFFFF}));
  EXPECT_EQ(engine_->negate(zero), (Extended{0, 0x8000}));
  EXPECT_EQ(engine_->take_flags(), 0u);
}

TEST_P(EngineOnEachHost, OutOfRangeIntegerStoresGiveTheIndefinite) {
  // INT16_MIN is also a proper result for -32768, so the value alone doesn't show the failure; the
  // invalid flag does.
  EXPECT_EQ(engine_->store_int16(engine_->from_integer(40000)), INT16_MIN);
  EXPECT_EQ(engine_->take_flags(), flag_invalid);
  EXPECT_EQ(engine_->store_int32(infinity), INT32_MIN);
  EXPECT_EQ(engine_->take_flags(), flag_invalid);
}

// Each test runs once per engine, with the engine's name as the suffix of the test name. An engine
// that the host lacks shows up as skipped, not as passed.
INSTANTIATE_TEST_SUITE_P(EachEngine, EngineOnEachHost, testing::each_engine(),
                         testing::engine_name);

}  // namespace
}  // namespace arcdemo::numeric
