// Whole runs of the program: two in one process do not see each other.

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/golden.h"
#include "tests/support/run_fixture.h"

namespace arcdemo::tests {
namespace {

TEST(WholeRun, TwiceInOneProcessGivesTheSamePicture) {
  std::uint64_t pictures[2] = {};
  for (std::uint64_t& picture : pictures) {
    ProgramRun run;
    EXPECT_EQ(run.program->start_program(), 0);
    EXPECT_EQ(run.keyboard.polls(), 120);
    EXPECT_EQ(run.display.mode_leaves(), 1);
    picture = checksum(run.program->graphics().frame_buffer);
  }
  EXPECT_EQ(pictures[0], pictures[1]);
}

}  // namespace
}  // namespace arcdemo::tests
