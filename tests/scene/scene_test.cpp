#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/run_fixture.h"

namespace arcdemo::testing {
namespace {

TEST(WholeScene, Smoke) {
  ProgramRun run;
  graphics::FrameBuffer after_sweep_1{};
  run.keyboard.on_poll([&](int poll) {
    if (poll == 1) after_sweep_1 = run.program->graphics().frame_buffer;
  });
  std::uint64_t red = 0, grey = 0, black = 0;
  run.keyboard.on_poll([&](int poll) {
    const auto& f = run.program->graphics().frame_buffer;
    if (poll == 1)
      std::printf("after 1: red %llu sum %llx\n", (unsigned long long)count_colour(f, 4),
                  (unsigned long long)checksum(f));
    if (poll == 120) {
      red = count_colour(f, 4);
      grey = count_colour(f, 8);
      black = count_colour(f, 0);
      std::printf("final sum %llx\n", (unsigned long long)checksum(f));
    }
  });
  EXPECT_EQ(run.program->start_program(), 0);
  std::printf("red %llu grey %llu black %llu drawn %llu\n", (unsigned long long)red,
              (unsigned long long)grey, (unsigned long long)black,
              (unsigned long long)run.program->random().values_drawn);
}

}  // namespace
}  // namespace arcdemo::testing
