// A sweep's proven operations against Numbers' own on every kind of value a
// proven sweep can meet, and the conditions under which a sweep may take
// them.

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <memory>
#include <vector>

#include "numeric/numbers.h"
#include "scene/sweep_operations.h"
#include "tests/support/host_engine.h"
#include "tests/support/raised_error.h"

namespace arcdemo::tests {
namespace {

using numeric::Single;
using scene::CheckedOperations;
using scene::ProvenOperations;

class SweepOperations : public ::testing::Test {
 protected:
  // The tests compute through numbers at once, so its arithmetic is set up before each of them.
  void SetUp() override { numbers.reset_arithmetic(); }

  // Same bits for the sum and the negation, the same answer for each
  // comparison.
  void expect_alike(Single a, Single b) {
    // Sum and negation are compared as bits because == on floats takes 0.0 and -0.0 for equal, and
    // the sign of a zero is part of what must agree.
    CheckedOperations checked{numbers};
    const ProvenOperations proven;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(proven.sum(a, b)),
              std::bit_cast<std::uint32_t>(checked.sum(a, b)))
        << std::hexfloat << a << " + " << b;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(proven.negated(a)),
              std::bit_cast<std::uint32_t>(checked.negated(a)))
        << std::hexfloat << "-" << a;
    EXPECT_EQ(proven.greater(a, b), checked.greater(a, b)) << std::hexfloat << a << " > " << b;
    EXPECT_EQ(proven.less(a, b), checked.less(a, b)) << std::hexfloat << a << " < " << b;
  }

  // A start that proven_sweep accepts. Tests change one variable of it at a time, so a refusal can
  // only come from that variable.
  scene::SceneVariables scene_start() const {
    scene::SceneVariables v;
    v.centre_x = 250.0F;
    v.centre_y = 250.0F;
    v.step_x = 1.0F;
    v.step_y = 1.0F;
    return v;
  }

  // The order of these members matters: numbers is built from the engine and the error sink, so
  // both must be constructed before it and destroyed after it.
  std::unique_ptr<numeric::Engine> engine = make_host_engine();
  ThrowingErrorSink errors;
  numeric::Numbers numbers{*engine, errors};
};

// Centres as far as a proven sweep can carry them, steps, and the scene's
// constants they are compared with.
TEST_F(SweepOperations, WholeCentresAndStepsGiveNumbersResults) {
  // The farthest a centre can get in one sweep: 2^20 + 628 * 2^10 = 1,691,648. That is far below
  // 2^24, up to which a single holds every whole number, so even reach - 1 is exact.
  constexpr Single reach = scene::largest_proven_centre + 628.0F * scene::largest_proven_step;
  const std::vector<Single> centres = {0.0F,    -0.0F,    1.0F,   -1.0F,  99.0F,
                                       100.0F,  101.0F,   250.0F, 300.0F, 400.0F,
                                       0x1p20F, -0x1p20F, reach,  -reach, reach - 1.0F};
  const std::vector<Single> others = {1.0F,   -1.0F,  0.0F,   -0.0F,  0x1p10F, -0x1p10F,
                                      100.0F, 200.0F, 300.0F, 400.0F, 7.0F,    -1023.0F};
  for (const Single centre : centres) {
    for (const Single other : others) expect_alike(centre, other);
  }
}

// Every angle of a sweep and its end angle, and the comparison with the
// limit that ends the sweep.
TEST_F(SweepOperations, TheSweepsAnglesGiveNumbersResults) {
  CheckedOperations checked{numbers};
  int angles = 0;
  // The angles are stepped with the checked operations, so the list does not depend on the ones
  // under test. The test is a strict greater, so an angle equal to the limit would still count as
  // part of the sweep.
  for (Single angle = 0.0F; !checked.greater(angle, scene::angle_limit);
       angle = checked.sum(angle, scene::angle_step)) {
    expect_alike(angle, scene::angle_step);
    expect_alike(angle, scene::angle_limit);
    ++angles;
    // One wrong angle is enough; without this return a general fault would report itself for
    // hundreds of angles.
    if (HasFailure()) return;
  }
  EXPECT_EQ(angles, scene::arcs_per_sweep);
}

TEST_F(SweepOperations, OnlyASweepOfSmallWholeNumbersUnderTheRunTimeRoundingIsProven) {
  EXPECT_TRUE(scene::proven_sweep(numbers, scene_start()));

  constexpr Single nan = std::numeric_limits<Single>::quiet_NaN();
  constexpr Single inf = std::numeric_limits<Single>::infinity();
  struct Case {
    Single scene::SceneVariables::*variable;
    Single value;
    bool proven;
  };
  // Both bounds are inclusive: a centre of 2^20 and a step of 2^10 pass, and one more fails. Since
  // 2^20 + 1 is still exact in a single, that row tests the bound and not a rounding. Negative
  // zero counts as a whole number, while fractions, NaN and infinities are refused.
  const Case cases[] = {
      {&scene::SceneVariables::centre_x, -0.0F, true},
      {&scene::SceneVariables::centre_x, 0x1p20F, true},
      {&scene::SceneVariables::centre_x, 0x1p20F + 1.0F, false},
      {&scene::SceneVariables::centre_y, -0x1p20F - 1.0F, false},
      {&scene::SceneVariables::centre_x, 250.5F, false},
      {&scene::SceneVariables::centre_y, nan, false},
      {&scene::SceneVariables::centre_y, -inf, false},
      {&scene::SceneVariables::step_x, 0x1p10F, true},
      {&scene::SceneVariables::step_x, 0x1p10F + 1.0F, false},
      {&scene::SceneVariables::step_y, 0.25F, false},
      {&scene::SceneVariables::step_y, inf, false},
  };
  for (const Case& c : cases) {
    scene::SceneVariables v = scene_start();
    v.*c.variable = c.value;
    EXPECT_EQ(scene::proven_sweep(numbers, v), c.proven) << std::hexfloat << c.value;
  }

  // The variables are the accepted ones again, so the control word alone decides. Each of the two
  // words is made afresh from the run-time word, so each differs from it in one respect only.
  numbers.set_control_word(
      numeric::with_rounding(numeric::run_time_control_word, numeric::Rounding::down));
  EXPECT_FALSE(scene::proven_sweep(numbers, scene_start()));
  numbers.set_control_word(static_cast<std::uint16_t>(numeric::run_time_control_word & ~0x0100u));
  EXPECT_FALSE(scene::proven_sweep(numbers, scene_start()));
}

}  // namespace
}  // namespace arcdemo::tests
