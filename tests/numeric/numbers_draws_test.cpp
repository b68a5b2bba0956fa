/*
 * Pins exact results and run-time errors of Numbers on the host's engine, for scaled random draws,
 * an angle summed in small steps, conversion to 16 bits and the floor. Operands come in through
 * widen, are combined as Extended, and are rounded to their final type only when store or to_int16
 * takes them out. Where an error may occur, the operation runs inside error_of, which gives the
 * error's number or no_error. Each test has its own engine, sink and Numbers, with the arithmetic
 * reset before the first operation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numeric/hardware_engine.h"
#include "numeric/numbers.h"
#include "tests/support/host_engine.h"
#include "tests/support/raised_error.h"

namespace arcdemo::numeric {
namespace {

using arcdemo::tests::error_of;
using arcdemo::tests::no_error;
using arcdemo::tests::ThrowingErrorSink;

class NumbersTest : public ::testing::Test {
 protected:
  NumbersTest() { numbers.reset_arithmetic(); }

  // Construction follows this order and destruction reverses it, so the engine and the sink
  // outlive the Numbers built on them.
  std::unique_ptr<Engine> engine = arcdemo::tests::make_host_engine();
  ThrowingErrorSink errors;
  Numbers numbers{*engine, errors};
};

// The scene's draws: floor(v * scale) + addend with v the extreme values of
// the generator.
TEST_F(NumbersTest, ScaledDrawsAtTheGeneratorsExtremes) {
  // This is 1 - 2^-24, the largest Single below 1. Scaled by 640 it gives about 639.99996, whose
  // floor is 639, and the addend makes 640. A draw thus never goes past the scale; with 200 and
  // 100 the top is 199 + 100 = 299.
  const Single largest = 16777215.0F / 16777216.0F;
  struct Case {
    Single scale;
    Single addend;
    Single at_largest;
  };
  for (const Case c :
       {Case{640, 1, 640}, Case{480, 1, 480}, Case{15, 1, 15}, Case{200, 100, 299}}) {
    for (const Single v : {largest, 0.0F}) {
      const Single drawn = numbers.store(numbers.add(
          numbers.floor_value(numbers.multiply(numbers.widen(v), numbers.widen(c.scale))),
          numbers.widen(c.addend)));
      EXPECT_EQ(drawn, v == 0.0F ? c.addend : c.at_largest) << "scale " << c.scale;
    }
  }
}

TEST_F(NumbersTest, AngleAccumulatesAsSingles) {
  const Single step = single_from_bits(0x3C23D70A);
  Single angle = 0.0F;
  for (int i = 0; i < 5; ++i)
    angle = numbers.store(numbers.add(numbers.widen(angle), numbers.widen(step)));
  // One Single below the one nearest to 0.05, which is 0x3D4CCCCD.
  EXPECT_EQ(bits_of(angle), 0x3D4CCCCCu);

  // The arc loop: 628 passes, the last at 0x40C8A43D, then 0x40C8F629 ends it.
  const Single limit = single_from_bits(0x40C8F5C3);
  angle = 0.0F;
  int passes = 0;
  Single last = 0.0F;
  // The test comes before the step, so angle 0 counts as a pass. The rounding of each store
  // decides the count: 628 exact steps would total about 6.2799999, still not above the limit of
  // about 6.2800002, and would allow one more pass.
  while (!numbers.greater(numbers.widen(angle), numbers.widen(limit))) {
    ++passes;
    last = angle;
    angle = numbers.store(numbers.add(numbers.widen(angle), numbers.widen(step)));
  }
  EXPECT_EQ(passes, 628);
  EXPECT_EQ(bits_of(last), 0x40C8A43Du);
  EXPECT_EQ(bits_of(angle), 0x40C8F629u);
}

TEST_F(NumbersTest, ConversionToSixteenBitsRoundsToEvenAndRaisesOverflowOutside) {
  struct Case {
    Single value;
    int expected;  // -1000000: error 6
  };
  const Single inf = std::numeric_limits<Single>::infinity();
  const Single nan = std::numeric_limits<Single>::quiet_NaN();
  // Ties go to the even neighbour, also at the ends of the range: -32768.5 becomes -32768 and
  // fits, while 32767.5 becomes 32768 and doesn't.
  for (const Case c : {Case{0.5F, 0}, Case{1.5F, 2}, Case{2.5F, 2}, Case{-0.5F, 0}, Case{-1.5F, -2},
                       Case{32767.4F, 32767}, Case{-32768.5F, -32768}, Case{32767.5F, -1000000},
                       Case{-32769.0F, -1000000}, Case{inf, -1000000}, Case{-inf, -1000000},
                       Case{nan, -1000000}}) {
    int result = 0;
    const int error = error_of([&] { result = numbers.to_int16(numbers.widen(c.value)); });
    if (c.expected == -1000000) {
      // The local int doesn't hide the scope of the same name, because lookup before :: ignores
      // variables.
      EXPECT_EQ(error, error::overflow) << c.value;
    } else {
      EXPECT_EQ(error, no_error) << c.value;
      EXPECT_EQ(result, c.expected) << c.value;
    }
  }
}

TEST_F(NumbersTest, UnmaskedExceptionsBecomeRunTimeErrors) {
  const Extended zero = numbers.widen(0.0F);
  const Extended one = numbers.widen(1.0F);
  const Extended huge = numbers.widen(std::numeric_limits<Single>::max());
  const Extended nan = numbers.widen(std::numeric_limits<Single>::quiet_NaN());
  EXPECT_EQ(error_of([&] { numbers.divide(one, zero); }), error::division_by_zero);
  EXPECT_EQ(error_of([&] { numbers.divide(zero, zero); }), error::overflow);
  // The product, near 2^256, fits an Extended easily; the overflow arises only when it is stored
  // as a Single.
  EXPECT_EQ(error_of([&] { numbers.store(numbers.multiply(huge, huge)); }), error::overflow);
  EXPECT_EQ(error_of([&] { numbers.less(nan, one); }), error::overflow);
  // Underflow and inexact results are delivered.
  const Extended tiny = numbers.widen(std::numeric_limits<Single>::denorm_min());
  // Starts away from zero, so the final check proves that the store delivered its result. The
  // product 2^-298 is nonzero as an Extended and becomes 0 as a Single.
  Single stored = 1.0F;
  EXPECT_EQ(error_of([&] { stored = numbers.store(numbers.multiply(tiny, tiny)); }), no_error);
  EXPECT_EQ(stored, 0.0F);
}

TEST_F(NumbersTest, FloorRoundsDownAndLeavesTheRoundingAtNearest) {
  EXPECT_EQ(numbers.store(numbers.floor_value(numbers.widen(451.55F))), 451.0F);
  EXPECT_EQ(numbers.store(numbers.floor_value(numbers.widen(-0.5F))), -1.0F);
  EXPECT_EQ(numbers.store(numbers.floor_value(numbers.widen(-2.0F))), -2.0F);
  // Together these two show rounding to nearest even: a direction left at down would turn 3.5 into
  // 3, and one left at up would turn 2.5 into 3.
  EXPECT_EQ(numbers.to_int16(numbers.widen(2.5F)), 2);
  EXPECT_EQ(numbers.to_int16(numbers.widen(3.5F)), 4);
  EXPECT_EQ(engine->control_word(), run_time_control_word);
}

}  // namespace
}  // namespace arcdemo::numeric
