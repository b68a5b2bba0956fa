// The dot and sweep phases make no heap allocation: every allocation of this
// test program is counted, and the count must not move between the switch
// into the graphics mode and the end that gives the screen back.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/support/observed_display.h"
#include "tests/support/run_fixture.h"

namespace {
std::atomic<std::uint64_t> allocations{0};
}

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// The replacement pair is malloc and free underneath; GCC cannot see that
// once it inlines them into their callers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace arcdemo::testing {
namespace {

TEST(Allocation, NoneWhileTheSceneDraws) {
  ProgramRun<ObservedDisplay> run;
  std::uint64_t at_enter = 0;
  std::uint64_t at_leave = 0;
  std::uint64_t operations = 0;
  run.display.on_enter([&] { at_enter = allocations.load(); });
  run.display.on_drawing([&](std::uint64_t operation) { operations = operation; });
  run.display.on_leave([&] { at_leave = allocations.load(); });
  const std::uint64_t before = allocations.load();
  ASSERT_EQ(run.program->start_program(), 0);
  ASSERT_EQ(operations, 100u + 75'360u);
  ASSERT_GE(at_enter, before);
  EXPECT_EQ(at_leave, at_enter);
  // The counter does see allocations: the test itself made some.
  const auto* probe = new int(1);
  EXPECT_GT(allocations.load(), at_leave);
  delete probe;
}

}  // namespace
}  // namespace arcdemo::testing
