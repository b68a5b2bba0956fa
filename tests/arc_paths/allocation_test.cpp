// Drawing arcs allocates nothing on either path: the angle cache is sized
// before the first arc. The count covers this test binary's allocations.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "graphics/arc.h"
#include "tests/arc_paths/two_screens.h"

namespace {
// operator new is global by nature; the counter only watches it.
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The replacement pair is malloc and free underneath; GCC cannot see that
// once it inlines them into their callers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace arcdemo::testing {
namespace {

class ArcAllocations : public TwoScreens {};

TEST_F(ArcAllocations, DrawingAllocatesNothing) {
  Draws draws(1);
  const long before = allocations.load();
  for (int i = 0; i < 20000; ++i) {
    const auto radius = static_cast<numeric::Single>(draws.between(0, 400));
    const auto start = static_cast<numeric::Single>(draws.uniform() * 12.5 - 6.25);
    const auto end = static_cast<numeric::Single>(draws.uniform() * 12.5 - 6.25);
    graphics::Screen& screen = i % 2 == 0 ? fast : walk;
    graphics::draw_arc(screen, 320, 240, radius, 4, {start, end, {}});
  }
  EXPECT_EQ(allocations.load() - before, 0);
}

}  // namespace
}  // namespace arcdemo::testing
