// The dot and sweep phases make no heap allocation: every allocation of this
// test program is counted (tests/support/counting_new.cpp), and the count must not move between the
// switch into the graphics mode and the end that gives the screen back.

#include <gtest/gtest.h>

#include "tests/support/counting_new.h"
#include "tests/support/observed_display.h"
#include "tests/support/run_fixture.h"

namespace arcdemo::tests {
namespace {

TEST(Allocation, NoneWhileTheSceneDraws) {
  ProgramRun<ObservedDisplay> run;
  std::uint64_t at_enter = 0;
  std::uint64_t at_leave = 0;
  std::uint64_t operations = 0;
  run.display.on_enter([&] { at_enter = allocations_so_far(); });
  run.display.on_drawing([&](std::uint64_t operation) { operations = operation; });
  run.display.on_leave([&] { at_leave = allocations_so_far(); });
  const std::uint64_t before = allocations_so_far();
  ASSERT_EQ(run.program->start_program(), 0);
  ASSERT_EQ(operations, 100u + 75'360u);
  ASSERT_GE(at_enter, before);
  EXPECT_EQ(at_leave, at_enter);
  // The counter does see allocations: the test itself made some.
  const auto* probe = new int(1);
  EXPECT_GT(allocations_so_far(), at_leave);
  delete probe;
}

}  // namespace
}  // namespace arcdemo::tests
