// Limits in double precision against the working precision.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "graphics/fast_path/fast_arc_path.h"
#include "graphics/limit_position.h"
#include "tests/graphics/two_screens.h"
#include "tests/support/screen_fixture.h"

namespace arcdemo::tests {
namespace {

using graphics::AngleRatio;
using graphics::LimitPosition;
using numeric::Single;
using numeric::single_from_bits;

constexpr Single two_pi = single_from_bits(0x40C90FDB);

// The 629 angles of a sweep: running sums of the Single 0.01.
std::vector<Single> scene_angles() {
  std::vector<Single> angles;
  Single angle = 0.0F;
  for (int i = 0; i < 629; ++i) {
    angles.push_back(angle);
    angle += single_from_bits(0x3C23D70A);
  }
  return angles;
}

class LimitInDouble : public ScreenFixture {
 protected:
  // The answer in double precision, or nullopt when declined.
  std::optional<LimitPosition> in_double(Single angle, std::int32_t r) {
    const auto attempt = arcs.fast_path().limit_in_double(angle, r, graphics::octant_length(r),
                                                          state->arcs.sines_and_cosines);
    if (!attempt.decided) return std::nullopt;
    return attempt.limit;
  }
  // The working precision's answer, or nullopt when it raises an error.
  std::optional<LimitPosition> in_working_precision(Single angle, std::int32_t r) {
    std::optional<LimitPosition> result;
    error_of([&] {
      result = graphics::angle_to_position(screen, angle, r, graphics::octant_length(r));
    });
    return result;
  }
};

TEST_F(LimitInDouble, TheScenesLimitsNeverNeedTheWorkingPrecision) {
  for (const Single angle : scene_angles()) {
    for (std::int32_t r = 0; r <= 400; ++r) {
      const std::optional<LimitPosition> fast = in_double(angle, r);
      ASSERT_TRUE(fast.has_value()) << "angle " << angle << " radius " << r;
      ASSERT_EQ(*fast, in_working_precision(angle, r)) << "angle " << angle << " radius " << r;
    }
  }
  // 578.49999992 lies 8e-8 below the rounding edge: still decided in double.
  ASSERT_EQ(in_double(single_from_bits(0x40866669), 154), (LimitPosition{578, false}));
}

TEST_F(LimitInDouble, AnyAngleAndRadiusGivesTheWorkingPrecisionsPosition) {
  Draws draws(31);
  int declined = 0;
  for (int i = 0; i < 200000; ++i) {
    // Every Single from 0 to just past 2 pi, of either sign.
    auto bits = static_cast<std::uint32_t>(draws.between(0, 0x40C90FE0));
    if (draws.chance(0.5)) bits |= 0x80000000u;
    const Single angle = single_from_bits(bits);
    const auto r = static_cast<std::int32_t>(draws.chance(0.5) ? draws.between(0, 600)
                                                               : draws.between(0, 32767));
    const std::optional<LimitPosition> fast = in_double(angle, r);
    if (!fast) {
      ++declined;
      continue;
    }
    // An answer in double means the working precision raises no error either.
    ASSERT_EQ(fast, in_working_precision(angle, r)) << "angle " << angle << " radius " << r;
  }
  // Angles past 2 pi and sums outside the 16-bit range are left to the unit.
  EXPECT_GT(declined, 0);
}

TEST(PositionInDouble, LeavesSumsNearAHalfToTheWorkingPrecision) {
  const AngleRatio half{0, 0, 0.5};
  EXPECT_EQ(graphics::position_in_double(half, 1, 1), std::nullopt);  // 0.5
  EXPECT_EQ(graphics::position_in_double(half, 3, 2), std::nullopt);  // 1.5
  const AngleRatio near_half{0, 0, 0.5 + 0x1p-40};
  EXPECT_EQ(graphics::position_in_double(near_half, 1, 1), std::nullopt);
  const AngleRatio clear_of_half{0, 0, 0.5 + 0x1p-20};
  EXPECT_EQ(graphics::position_in_double(clear_of_half, 1, 1), std::optional<std::uint16_t>{1});
  // Octant 4 of radius 32767: 4 * 23170 wraps to the base 27144, and the sum
  // 27144 + 29490.3 leaves the 16-bit range.
  const AngleRatio beyond_range{0, 4, 0.9};
  EXPECT_EQ(graphics::position_in_double(beyond_range, 32767, 23170), std::nullopt);
}

// Each angle of the sequence, asked in order, against its ratio worked out
// afresh.
void expect_right_answers(graphics::AngleRatioCache& cache, const std::vector<Single>& angles) {
  std::uint64_t evaluations = 0;
  for (const Single angle : angles) {
    const AngleRatio& cached = cache.get(
        numeric::bits_of(angle), [&] { return graphics::angle_ratio_of(angle, evaluations); });
    const AngleRatio fresh = graphics::angle_ratio_of(angle, evaluations);
    ASSERT_EQ(cached.magnitude_bits, fresh.magnitude_bits);
    ASSERT_EQ(cached.octant, fresh.octant);
    ASSERT_EQ(cached.ratio, fresh.ratio);
  }
}

TEST(AngleRatioCache, ForgetsButNeverAnswersWrongly) {
  auto cache = std::make_unique<graphics::AngleRatioCache>();
  Draws draws(3);
  std::vector<Single> angles;
  // Four times the capacity, so entries are replaced.
  for (std::size_t i = 0; i < 4 * graphics::AngleRatioCache::capacity; ++i) {
    angles.push_back(static_cast<Single>(draws.uniform() * two_pi));
  }
  for (int round = 0; round < 2; ++round) expect_right_answers(*cache, angles);
}

// The order the scene asks in (each arc's start, the previous end, then its
// end), where the last answer and its successor serve; then sweeps too long
// for the table, so that the slots those point to hold other angles by the
// time they are tried, and sweeps in the other direction.
TEST(AngleRatioCache, SweepsAnswerRightlyThroughTheSuccessors) {
  auto cache = std::make_unique<graphics::AngleRatioCache>();
  const auto sweep = [](std::size_t count, Single step) {
    std::vector<Single> angles;
    Single angle = 0.0F;
    for (std::size_t i = 0; i < count; ++i) {
      angles.push_back(angle);
      angle += step;
      angles.push_back(angle);
    }
    return angles;
  };
  const std::vector<Single> scene = sweep(629, single_from_bits(0x3C23D70A));  // steps of 0.01
  const std::vector<Single> longer = sweep(3 * graphics::AngleRatioCache::capacity, 0x1p-10F);
  for (int round = 0; round < 3; ++round) expect_right_answers(*cache, scene);
  for (int round = 0; round < 2; ++round) {
    expect_right_answers(*cache, longer);
    expect_right_answers(*cache, std::vector<Single>(longer.rbegin(), longer.rend()));
    expect_right_answers(*cache, scene);
  }
}

}  // namespace
}  // namespace arcdemo::tests
