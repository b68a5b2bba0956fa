// The closed form of the walk's first octant against the walk itself, for
// every radius up to 12000 (the direct path serves radii up to 11584), and
// the octant length in integers against the working precision.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/arc.h"
#include "graphics/arc_walk.h"
#include "graphics/fast_path/octant_caches.h"
#include "graphics/first_octant.h"
#include "numeric/hardware_engine.h"
#include "numeric/numbers.h"
#include "numeric/single.h"
#include "tests/support/host_engine.h"
#include "tests/support/raised_error.h"

namespace arcdemo::tests {
namespace {

using graphics::FirstOctant;

struct WalkPoint {
  std::int32_t x, y, d;
};

std::vector<WalkPoint> walked(std::int32_t r) {
  std::vector<WalkPoint> points;
  graphics::walk_first_octant(r, [&](std::int32_t x, std::int32_t y, std::int32_t d) {
    points.push_back({x, y, d});
  });
  return points;
}

TEST(FirstOctant, MatchesTheWalkForEveryRadiusUpTo12000) {
  int last_points_off_the_nearest_y = 0;
  for (std::int32_t r = 0; r <= 12000; ++r) {
    const std::vector<WalkPoint> walk = walked(r);
    const FirstOctant octant(r);
    ASSERT_EQ(octant.last_x(), walk.back().x) << "radius " << r;
    std::vector<std::uint16_t> ys(walk.size());
    octant.write_ys(ys.data());
    for (const WalkPoint& point : walk) {
      ASSERT_EQ(octant.y_at(point.x), point.y) << "radius " << r << " x " << point.x;
      ASSERT_EQ(ys[static_cast<std::size_t>(point.x)], point.y)
          << "radius " << r << " x " << point.x;
      ASSERT_EQ(octant.decision_at(point.x, point.y), point.d)
          << "radius " << r << " x " << point.x;
    }
    // Positions base - x stay at or above zero, so nothing wraps below 8 * r45.
    ASSERT_LE(octant.last_x(), graphics::octant_length(r) + 1) << "radius " << r;
    // The mirrors' segments, in order of position, start and end in order.
    ASSERT_LE(octant.last_x(), 2 * graphics::octant_length(r)) << "radius " << r;
    const WalkPoint& last = walk.back();
    if (last.x > 0 && std::lround(std::sqrt(double(r) * r - double(last.x) * last.x)) != last.y) {
      ++last_points_off_the_nearest_y;
    }
  }
  // The last point's rule is needed: some walks end off the nearest y.
  EXPECT_GT(last_points_off_the_nearest_y, 0);
}

TEST(OctantLength, IsTheWorkingPrecisionsForEveryRadius) {
  const auto engine = make_host_engine();
  ThrowingErrorSink errors;
  numeric::Numbers numbers(*engine, errors);
  numbers.reset_arithmetic();
  const numeric::Extended inverse_sqrt2 = numbers.widen(numeric::single_from_bits(0x3F3504F3));
  for (std::int32_t r = 0; r <= 32767; ++r) {
    ASSERT_EQ(graphics::octant_length(r),
              numbers.to_int16(numbers.multiply(numbers.from_integer(r), inverse_sqrt2)))
        << "radius " << r;
  }
  // Pass 1 of the scene, radius 100, the largest radius; and 5741, one of the
  // radii where the exact 1/sqrt(2) (4059.50003) would give 4060.
  EXPECT_EQ(graphics::octant_length(182), 129);
  EXPECT_EQ(graphics::octant_length(100), 71);
  EXPECT_EQ(graphics::octant_length(32767), 23170);
  EXPECT_EQ(graphics::octant_length(5741), 4059);
}

TEST(FirstOctant, SmallCircles) {
  // Radius 10 stops after (7, 7); radius 100 ends at (71, 70); radius 2 ends
  // one step past the diagonal, at (2, 1), where the nearest y would be 0.
  const struct {
    std::int32_t r, last_x, last_y;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 1}, {10, 7, 7}, {100, 71, 70}};
  for (const auto& c : cases) {
    const FirstOctant octant(c.r);
    EXPECT_EQ(octant.last_x(), c.last_x) << "radius " << c.r;
    EXPECT_EQ(octant.y_at(c.last_x), c.last_y) << "radius " << c.r;
  }
}

TEST(OctantYCache, KeepsEachRadiusOnceAndDeclinesWhenFull) {
  auto cache = std::make_unique<graphics::OctantYCache>();
  int fills = 0;
  const auto get = [&](std::int32_t r) {
    const FirstOctant octant(r);
    return cache->get(r, octant.last_x(), [&](std::uint16_t* ys) {
      ++fills;
      octant.write_ys(ys);
    });
  };
  const std::uint16_t* first = get(300);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(get(300), first);
  EXPECT_EQ(fills, 1);
  // Radius 0 and radii past the table are worked out point by point.
  EXPECT_EQ(get(0), nullptr);
  EXPECT_EQ(get(graphics::OctantYCache::radius_limit), nullptr);
  // Fill the store: every radius kept holds the walk's values, and a radius
  // that no longer fits is declined, not cut short.
  std::int32_t r = 301;
  while (get(r) != nullptr) ++r;
  EXPECT_LT(r, graphics::OctantYCache::radius_limit);
  for (const std::int32_t kept : {300, 301, r - 1}) {
    const FirstOctant octant(kept);
    const std::uint16_t* ys = get(kept);
    ASSERT_NE(ys, nullptr);
    for (std::int32_t x = 0; x <= octant.last_x(); ++x) {
      ASSERT_EQ(ys[x], octant.y_at(x)) << "radius " << kept << " x " << x;
    }
  }
  EXPECT_EQ(get(r), nullptr);
}

}  // namespace
}  // namespace arcdemo::tests
