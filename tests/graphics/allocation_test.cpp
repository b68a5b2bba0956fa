// Drawing arcs allocates nothing on either path: the angle cache is sized
// before the first arc. The count covers this test binary's allocations.

#include <gtest/gtest.h>

#include "graphics/arc.h"
#include "tests/graphics/two_screens.h"
#include "tests/support/counting_new.h"

namespace arcdemo::tests {
namespace {

class ArcAllocations : public TwoScreens {};

TEST_F(ArcAllocations, DrawingAllocatesNothing) {
  Draws draws(1);
  const std::uint64_t before = allocations_so_far();
  for (int i = 0; i < 20000; ++i) {
    const auto radius = static_cast<numeric::Single>(draws.between(0, 400));
    const auto start = static_cast<numeric::Single>(draws.uniform() * 12.5 - 6.25);
    const auto end = static_cast<numeric::Single>(draws.uniform() * 12.5 - 6.25);
    graphics::Screen& screen = i % 2 == 0 ? fast : walk;
    graphics::draw_arc(screen, 320, 240, radius, 4, {start, end, {}});
  }
  EXPECT_EQ(allocations_so_far() - before, 0u);
}

}  // namespace
}  // namespace arcdemo::tests
