// The whole scene on each arc path gives the one known picture.

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/run_fixture.h"

namespace arcdemo::tests {
namespace {

// Each field starts at 0, so a run that ends before poll 120 leaves the final counts at 0 and
// fails the comparison instead of reading an unset value.
struct Picture {
  std::uint64_t checksum_after_sweep_1 = 0;
  std::uint64_t red_after_sweep_1 = 0;
  std::uint64_t checksum = 0;
  std::uint64_t red = 0, grey = 0, black = 0;
};

Picture scene_on(graphics::ArcPath path) {
  ProgramRun run;
  run.program->arc_drawing().set_arc_path(path);
  Picture picture;
  // The poll follows each sweep, so poll 1 sees the dots and sweep 1, and poll 120 the finished
  // picture. The callback refers to run and picture and is called inside start_program, so it must
  // be set before that call.
  run.keyboard.on_poll([&](int poll) {
    const graphics::FrameBuffer& frame = run.program->graphics().frame_buffer;
    if (poll == 1) {
      picture.checksum_after_sweep_1 = checksum(frame);
      picture.red_after_sweep_1 = count_colour(frame, 4);
    }
    if (poll == 120) {
      picture.checksum = checksum(frame);
      picture.red = count_colour(frame, 4);
      picture.grey = count_colour(frame, 8);
      picture.black = count_colour(frame, 0);
    }
  });
  EXPECT_EQ(run.program->start_program(), 0);
  EXPECT_EQ(run.keyboard.polls(), 120);
  return picture;
}

class WholeSceneOnPath : public ::testing::TestWithParam<graphics::ArcPath> {};

TEST_P(WholeSceneOnPath, DrawsTheKnownPicture) {
  const Picture picture = scene_on(GetParam());
  EXPECT_EQ(picture.red_after_sweep_1, sweep_1_red_pixels);
  EXPECT_EQ(picture.checksum_after_sweep_1, sweep_1_picture_checksum);
  // The three final counts add up to 81,303 + 74 + 225,823 = 307,200 = 640 * 480, so they leave no
  // pixel for a fourth colour.
  EXPECT_EQ(picture.red, final_red_pixels);
  EXPECT_EQ(picture.grey, final_grey_pixels);
  EXPECT_EQ(picture.black, final_black_pixels);
  EXPECT_EQ(picture.checksum, final_picture_checksum);
}

INSTANTIATE_TEST_SUITE_P(Paths, WholeSceneOnPath,
                         ::testing::Values(graphics::ArcPath::fast, graphics::ArcPath::walk),
                         [](const auto& param_info) {
                           return param_info.param == graphics::ArcPath::fast ? "fast" : "walk";
                         });

}  // namespace
}  // namespace arcdemo::tests
