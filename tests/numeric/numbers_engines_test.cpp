// The run-time operations of Numbers on each engine: the integral part, the
// rounding of Single stores and integer conversions, and the run-time
// errors that unmasked exceptions become.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "numeric/numbers.h"
#include "tests/numeric/engine_choice.h"
#include "tests/support/raised_error.h"

namespace arcdemo::numeric {
namespace {

using arcdemo::numeric::testing::EngineChoice;

using arcdemo::tests::error_of;
using arcdemo::tests::no_error;
using arcdemo::tests::ThrowingErrorSink;

// The engine is known only once the parameter is read, so Numbers is held by pointer and made in
// SetUp. numbers_ is declared last and so destroyed first, while its engine and sink still exist.
class NumbersOnEachEngine : public ::testing::TestWithParam<EngineChoice> {
 protected:
  void SetUp() override {
    engine_ = GetParam().make();
    // Returns before numbers_ is made. The framework then leaves out the test body, so numbers()
    // is never called on a null pointer.
    if (!engine_) GTEST_SKIP() << GetParam().name << " is not available on this host";
    numbers_ = std::make_unique<Numbers>(*engine_, errors_);
    numbers_->reset_arithmetic();
  }

  Numbers& numbers() { return *numbers_; }
  Extended single(float value) { return numbers().widen(value); }
  // Brings in values that a Single can't hold, such as 1e300, or 32767.49 without a change in its
  // last digits.
  Extended number(double value) { return numbers().from_double(value); }

  ThrowingErrorSink errors_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Numbers> numbers_;
};

TEST_P(NumbersOnEachEngine, FloorValueIsTheLargestIntegralValueNotAbove) {
  const struct {
    float argument;
    // The negative fractions tell the floor from truncation: -0.5 must give -1, not 0, and -451.55
    // must give -452, not -451.
    std::int32_t floor;
  } cases[] = {{451.55F, 451}, {-0.5F, -1}, {-2.0F, -2}, {0.5F, 0}, {-451.55F, -452}};
  for (const auto& c : cases) {
    EXPECT_EQ(numbers().floor_value(single(c.argument)), numbers().from_integer(c.floor))
        << c.argument;
  }
}

// The scene's scaled random values: floor(v * scale) + addend with v the
// largest and the smallest value of the generator.
TEST_P(NumbersOnEachEngine, FloorOfScaledRandomValuesStaysInRange) {
  const Single largest = single_from_bits(0x3F7FFFFF);  // 0.99999994
  const struct {
    std::int32_t scale;
    std::int32_t addend;
    float from_largest;
    float from_zero;
  } cases[] = {{640, 1, 640, 1}, {480, 1, 480, 1}, {15, 1, 15, 1}, {200, 100, 299, 100}};
  for (const auto& c : cases) {
    for (const auto& [value, expected] :
         {std::pair{largest, c.from_largest}, std::pair{0.0F, c.from_zero}}) {
      // A 24-bit significand times a scale of at most 10 bits is exact in an Extended, so the
      // floor sees the true product. For the largest value and 15 that is about 14.9999991, giving
      // 14, and 15 with the addend.
      const Extended product = numbers().multiply(single(value), numbers().from_integer(c.scale));
      const Single stored = numbers().store(
          numbers().add(numbers().floor_value(product), numbers().from_integer(c.addend)));
      EXPECT_EQ(stored, expected) << value << " * " << c.scale;
    }
  }
}

TEST_P(NumbersOnEachEngine, FloorValueLeavesRoundingToNearest) {
  // The result is dropped; what counts is the state left behind. The conversions below check that
  // rounding to nearest is in effect, besides the control word that reports it.
  numbers().floor_value(single(451.55F));
  EXPECT_EQ(engine_->control_word(), run_time_control_word);
  EXPECT_EQ(numbers().to_int16(single(2.5F)), 2);
  EXPECT_EQ(numbers().to_int16(single(3.5F)), 4);
  EXPECT_EQ(numbers().to_int16(single(-2.5F)), -2);
}

TEST_P(NumbersOnEachEngine, SingleStoresRoundToNearestEven) {
  EXPECT_EQ(bits_of(numbers().store(number(0.01))), 0x3C23D70Au);
  EXPECT_EQ(bits_of(numbers().store(number(6.28))), 0x40C8F5C3u);
  // 1 + 2^-24 lies halfway between 1 and the next Single: ties go to even.
  EXPECT_EQ(bits_of(numbers().store(number(1.0 + 0x1p-24))), 0x3F800000u);
  // 1 + 3 * 2^-24 lies halfway between 0x3F800001 and 0x3F800002, and here the even neighbour is
  // the upper one. With the tie above, which goes down, this rules out a store that settles ties
  // in one fixed direction.
  EXPECT_EQ(bits_of(numbers().store(number(1.0 + 0x3p-24))), 0x3F800002u);
}

// Each sum is rounded to a Single when stored, so the rounding errors add up.
TEST_P(NumbersOnEachEngine, AddingAHundredthFiveTimesWithStores) {
  const Single step = single_from_bits(0x3C23D70A);
  Single angle = 0.0F;
  // The stored Single is widened again on each pass, so a sum starts from the rounded angle and
  // not from the Extended that preceded the store.
  for (int i = 0; i < 5; ++i) angle = numbers().store(numbers().add(single(angle), single(step)));
  EXPECT_EQ(bits_of(angle), 0x3D4CCCCCu);
}

TEST_P(NumbersOnEachEngine, IntegerConversionRangeAndErrors) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  // The range applies to the rounded value, not to the argument: 32767.49 becomes 32767 and fits,
  // while 32767.5 ties to 32768 and doesn't. On the negative side -32768.5 ties to -32768, but
  // -32768.51 becomes -32769.
  const struct {
    double value;
    std::optional<std::int16_t> result;  // none: error 6
  } cases[] = {
      {32767.0, 32767},          {-32768.0, -32768},
      {32767.49, 32767},         {-32768.5, -32768},
      {32767.5, std::nullopt},   {32768.0, std::nullopt},
      {-32769.0, std::nullopt},  {-32768.51, std::nullopt},
      {1e10, std::nullopt},      {infinity, std::nullopt},
      {-infinity, std::nullopt}, {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
  };
  for (const auto& c : cases) {
    std::int16_t converted = 0;
    const auto error = error_of([&] { converted = numbers().to_int16(number(c.value)); });
    if (c.result) {
      EXPECT_EQ(error, no_error) << c.value;
      EXPECT_EQ(converted, *c.result) << c.value;
    } else {
      EXPECT_EQ(error, error::overflow) << c.value;
    }
  }
  // A double holds this tie exactly. It rounds to 2147483648, one more than 32 bits allow, whereas
  // -2147483648 below is the lowest value that fits.
  EXPECT_EQ(error_of([&] { numbers().to_int32(number(2147483647.5)); }), error::overflow);
  EXPECT_EQ(numbers().to_int32(number(-2147483648.0)), std::numeric_limits<std::int32_t>::min());
}

TEST_P(NumbersOnEachEngine, UnmaskedExceptionsBecomeRunTimeErrors) {
  const Extended zero = number(0.0);
  const Extended one = number(1.0);
  const Extended infinite = number(std::numeric_limits<double>::infinity());
  // The largest finite Extended. Doubling it overflows in the multiplication itself, whereas 1e300
  // below is an ordinary Extended and overflows only when stored as a Single.
  const Extended largest{~std::uint64_t{0}, 0x7FFE};
  EXPECT_EQ(error_of([&] { numbers().divide(one, zero); }), error::division_by_zero);
  EXPECT_EQ(error_of([&] { numbers().divide(zero, zero); }), error::overflow);
  EXPECT_EQ(error_of([&] { numbers().subtract(infinite, infinite); }), error::overflow);
  EXPECT_EQ(error_of([&] { numbers().multiply(largest, number(2.0)); }), error::overflow);
  EXPECT_EQ(error_of([&] { numbers().store(number(1e300)); }), error::overflow);
  // An unordered comparison raises an error instead of quietly answering false, since it counts as
  // an invalid operation.
  EXPECT_EQ(error_of([&] { numbers().greater(number(std::nan("")), one); }), error::overflow);
}

TEST_P(NumbersOnEachEngine, UnderflowAndInexactResultsAreSilent) {
  // Starts at 1 so that the zero bits below must come from the store. 1e-300 is far less than half
  // the smallest Single denormal and so rounds to +0.
  Single tiny = 1.0F;
  EXPECT_EQ(error_of([&] { tiny = numbers().store(number(1e-300)); }), no_error);
  EXPECT_EQ(bits_of(tiny), 0u);
  EXPECT_EQ(error_of([&] { numbers().divide(number(1.0), number(3.0)); }), no_error);
  // Holds only because 1e-300 keeps its value as an Extended; rounded to a Single it would be
  // zero, and the two would be equal. The line below checks that the sign of a zero has no part in
  // the order.
  EXPECT_TRUE(numbers().less(number(-0.0), number(1e-300)));
  EXPECT_FALSE(numbers().greater(number(-0.0), number(0.0)));
}

INSTANTIATE_TEST_SUITE_P(EachEngine, NumbersOnEachEngine, testing::each_engine(),
                         testing::engine_name);

}  // namespace
}  // namespace arcdemo::numeric
