// Numbers::single_to_int16 rounds in range values itself; it must give what
// the unit gives (value and error) for every kind of Single, under any
// rounding control.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "numeric/hardware_engine.h"
#include "numeric/numbers.h"
#include "tests/graphics/two_screens.h"
#include "tests/support/host_engine.h"
#include "tests/support/result_bits.h"

namespace arcdemo::tests {
namespace {

using numeric::Single;

// The constructor body runs after the members are built, so reset_arithmetic already has its
// engine and sink.
class SingleToInt16 : public ::testing::Test {
 protected:
  SingleToInt16() { numbers.reset_arithmetic(); }

  // Compares value and error together. ASSERT_EQ returns from this helper only, so the caller has
  // to look at HasFatalFailure to stop.
  void expect_as_unit(Single value) {
    const Outcome shortcut = outcome_of([&] { return numbers.single_to_int16(value); });
    const Outcome unit = outcome_of([&] { return numbers.to_int16(numbers.widen(value)); });
    ASSERT_EQ(shortcut, unit) << "value " << value << " bits " << std::hex
                              << numeric::bits_of(value);
  }

  static std::vector<Single> values() {
    std::vector<Single> v;
    // Quarter steps give each integer, each tie and a value on either side of the tie, from just
    // outside one end of the range to just outside the other. Each is exact in a Single: 32770.75
    // needs 18 of the 24 significant bits.
    for (int k = -32770; k <= 32770; ++k) {
      for (const double part : {0.0, 0.25, 0.5, 0.75}) v.push_back(static_cast<Single>(k + part));
    }
    // Around these ties the rounded result enters or leaves the 16-bit range. Four neighbouring
    // Singles are taken on each side; 2 * edge lies farther from zero for either sign, so above
    // moves outward and below inward.
    for (const Single edge : {32767.5F, -32767.5F, 32768.5F, -32768.5F}) {
      Single below = edge;
      Single above = edge;
      for (int i = 0; i < 4; ++i) {
        v.push_back(below = std::nextafter(below, 0.0F));
        v.push_back(above = std::nextafter(above, 2 * edge));
      }
    }
    const Single specials[] = {0.0F,
                               -0.0F,
                               1e-40F,
                               -1e-40F,
                               std::numeric_limits<Single>::infinity(),
                               -std::numeric_limits<Single>::infinity(),
                               std::numeric_limits<Single>::quiet_NaN(),
                               std::numeric_limits<Single>::signaling_NaN(),
                               -std::numeric_limits<Single>::quiet_NaN(),
                               1e30F};
    v.insert(v.end(), std::begin(specials), std::end(specials));
    Draws draws(5);
    // Arbitrary bit patterns also bring in denormals, NaNs with varied payloads and magnitudes far
    // out of range.
    for (int i = 0; i < 100000; ++i) {
      v.push_back(
          numeric::single_from_bits(static_cast<std::uint32_t>(draws.between(0, 0xFFFFFFFF))));
    }
    return v;
  }

  // numbers is built from the engine and the sink, so both must be declared before it.
  std::unique_ptr<numeric::Engine> engine = make_host_engine();
  ThrowingErrorSink errors;
  numeric::Numbers numbers{*engine, errors};
};

TEST_F(SingleToInt16, GivesTheUnitsResultUnderEveryRounding) {
  const std::vector<Single> all = values();
  for (const auto rounding : {numeric::Rounding::nearest, numeric::Rounding::down,
                              numeric::Rounding::up, numeric::Rounding::toward_zero}) {
    numbers.set_control_word(numeric::with_rounding(numeric::run_time_control_word, rounding));
    for (const Single value : all) {
      expect_as_unit(value);
      // Stops at the first mismatch; otherwise one fault could be reported for hundreds of
      // thousands of values.
      if (HasFatalFailure()) return;
    }
  }
}

TEST_F(SingleToInt16, KnowsWhenTheUnitRoundsToNearestInFullPrecision) {
  EXPECT_TRUE(numbers.rounds_to_nearest_extended());
  numbers.set_control_word(
      numeric::with_rounding(numeric::run_time_control_word, numeric::Rounding::up));
  EXPECT_FALSE(numbers.rounds_to_nearest_extended());
  // Starts from run_time_control_word again, so the rounding is back at nearest and only the
  // precision differs. A check of the rounding alone would still answer true.
  numbers.set_control_word(numeric::run_time_control_word & ~0x0100u);  // 53-bit significand
  EXPECT_FALSE(numbers.rounds_to_nearest_extended());
}

}  // namespace
}  // namespace arcdemo::tests
