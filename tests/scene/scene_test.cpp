/*
 * Runs the whole program against a scripted keyboard and a display in memory, and checks its
 * pictures, arcs, random values and the point at which a key ends it. The keyboard calls back once
 * after each sweep of 628 arcs, the observed display after each dot or arc, so operations 1 to 100
 * are the dots and operation 100 + n is arc n. Callbacks and keys are set before start_program,
 * which plays the scene to its end; a key at an early poll makes a short run where the first
 * sweeps are enough.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "tests/support/observed_display.h"
#include "tests/support/run_fixture.h"

namespace arcdemo::tests {
namespace {

using numeric::bits_of;
using numeric::Single;

struct Finished {
  std::uint8_t status;
  std::uint64_t checksum_after_1;
  std::uint64_t red_after_1;
  graphics::FrameBuffer final_picture;
  std::uint64_t values_drawn;
  int polls;
};

// The checks in here are EXPECT, not ASSERT, because GoogleTest's fatal assertions need a function
// that returns void.
Finished run_whole_scene(std::vector<std::string> environment = {}) {
  auto run = std::make_unique<ProgramRun<>>();
  run->host.set_environment(std::move(environment));
  Finished finished{};
  run->keyboard.on_poll([&](int poll) {
    const auto& frame = run->program->graphics().frame_buffer;
    if (poll == 1) {
      finished.checksum_after_1 = checksum(frame);
      finished.red_after_1 = count_colour(frame, 4);
    }
    // The frame buffer is copied, since the run that owns it is destroyed when this function
    // returns.
    if (poll == 120) finished.final_picture = frame;
  });
  finished.status = run->program->start_program();
  finished.values_drawn = run->program->random().values_drawn;
  finished.polls = run->keyboard.polls();
  EXPECT_EQ(run->display.mode_leaves(), 1) << "the end gives the screen back";
  return finished;
}

// The second attempt builds a new program in the same process, so state that outlived the first
// one would change its values or its picture.
TEST(WholeScene, DrawsTheGoldenPictureTwiceInOneProcess) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const Finished finished = run_whole_scene();
    EXPECT_EQ(finished.status, 0);
    EXPECT_EQ(finished.polls, 120);
    // 200 values go to the 100 dots and two to each arc: 200 + 2 * 628 * 120 = 150,920.
    EXPECT_EQ(finished.values_drawn, 150'920u);
    EXPECT_EQ(finished.red_after_1, sweep_1_red_pixels);
    EXPECT_EQ(finished.checksum_after_1, sweep_1_picture_checksum);
    EXPECT_EQ(count_colour(finished.final_picture, 4), final_red_pixels);
    EXPECT_EQ(count_colour(finished.final_picture, 8), final_grey_pixels);
    EXPECT_EQ(count_colour(finished.final_picture, 0), final_black_pixels);
    EXPECT_EQ(checksum(finished.final_picture), final_picture_checksum);
  }
}

// NO87 selects the software engine; every value, and so the picture, is the
// same as on the hardware unit.
TEST(WholeScene, SoftwareArithmeticDrawsTheSamePicture) {
  ProgramRun<> run;
  // NO87 stands between two other entries, so it has to be found by its name and not by its
  // position.
  run.host.set_environment({"PATH=/bin", "NO87=", "HOME=/"});
  std::uint64_t after_1 = 0;
  std::uint64_t final_checksum = 0;
  run.keyboard.on_poll([&](int poll) {
    const auto& frame = run.program->graphics().frame_buffer;
    if (poll == 1) after_1 = checksum(frame);
    if (poll == 120) final_checksum = checksum(frame);
  });
  EXPECT_EQ(run.program->start_program(), 0);
  EXPECT_TRUE(run.program->run_time_state().software_arithmetic);
  EXPECT_EQ(run.program->run_time_state().coprocessor_type, 0);
  EXPECT_EQ(after_1, sweep_1_picture_checksum);
  EXPECT_EQ(final_checksum, final_picture_checksum);
  EXPECT_EQ(run.host.output(), "") << "an empty NO87 value writes nothing";
}

TEST(WholeScene, DotsLieAtTheGeneratorsPlaces) {
  ProgramRun<ObservedDisplay> run;
  std::vector<graphics::PixelPoint> dots;
  run.display.on_drawing([&](std::uint64_t operation) {
    if (operation <= 100) dots.push_back(run.program->graphics().last_point);
  });
  // The dots come before the first sweep, so a run that ends at poll 1 has already drawn all 100
  // of them.
  run.keyboard.press_at_poll(1, {'x', 0x2D});
  run.program->start_program();
  ASSERT_EQ(dots.size(), 100u);
  EXPECT_EQ(dots[0], (graphics::PixelPoint{452, 257}));
  EXPECT_EQ(dots[1], (graphics::PixelPoint{371, 139}));
  EXPECT_EQ(dots[2], (graphics::PixelPoint{194, 372}));
  EXPECT_EQ(dots[20], (graphics::PixelPoint{69, 480}));
  std::set<std::pair<int, int>> distinct;
  for (const auto& dot : dots) {
    distinct.emplace(dot.x, dot.y);
    // The range lets y be 480, one below the last row, 479; dots[20] at (69, 480) is such a dot.
    // The points are therefore the places asked for, not the pixels set.
    EXPECT_TRUE(dot.x >= 1 && dot.x <= 638 && dot.y >= 1 && dot.y <= 480);
  }
  EXPECT_EQ(distinct.size(), 100u);
}

// The arcs of passes 1..5, 628 and 629 as the scene hands them over.
TEST(WholeScene, FirstArcsAndTheTurnOfTheSweep) {
  struct Arc {
    int pass;
    Single centre_x, centre_y, radius, discarded;
    std::uint32_t angle_bits;
  };
  // The angle is compared by its bits because it is a running sum. Pass 2 has the single nearest
  // to 0.01, but by pass 628 the rounding of 627 additions has added up: 0x40C8A43D is about
  // 6.27005, not the single nearest to 6.27. Pass 629 opens the second sweep at 0 again, while
  // centre_x goes on from 274 to 275. A discarded value of -1 means that the row does not check
  // it.
  const Arc expected[] = {
      {1, 251, 251, 182, 8, 0},          {2, 252, 399, 135, 11, 0x3C23D70A},
      {3, 253, 401, 208, 7, 0x3CA3D70A}, {4, 254, 399, 208, 13, 0x3CF5C28F},
      {5, 255, 401, 201, 7, 0x3D23D70A}, {628, 274, 399, 219, -1, 0x40C8A43D},
      {629, 275, 401, 169, -1, 0},
  };
  ProgramRun<ObservedDisplay> run;
  std::vector<Arc> seen;
  std::set<std::pair<int, int>> first_arc_pixels;
  run.display.on_drawing([&](std::uint64_t operation) {
    if (operation <= 100) return;
    const int pass = static_cast<int>(operation - 100);
    const auto& v = run.program->variables();
    seen.push_back({pass, v.centre_x, v.centre_y, v.radius, v.discarded_value, bits_of(v.angle)});
    // Dots are not drawn in colour 4, so after pass 1 the pixels of that colour are those of the
    // first arc alone.
    if (pass == 1) {
      const auto& frame = run.program->graphics().frame_buffer;
      for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
          if (frame.at(x, y) == 4) first_arc_pixels.emplace(x, y);
        }
      }
    }
  });
  run.keyboard.press_at_poll(2, {'x', 0x2D});
  run.program->start_program();
  // This must stop the test on failure, as the loop below indexes seen up to pass 629.
  ASSERT_EQ(seen.size(), 2u * 628u);
  for (const Arc& arc : expected) {
    const Arc& got = seen[static_cast<std::size_t>(arc.pass - 1)];
    EXPECT_EQ(got.centre_x, arc.centre_x) << "pass " << arc.pass;
    EXPECT_EQ(got.centre_y, arc.centre_y) << "pass " << arc.pass;
    EXPECT_EQ(got.radius, arc.radius) << "pass " << arc.pass;
    if (arc.discarded >= 0) {
      EXPECT_EQ(got.discarded, arc.discarded) << "pass " << arc.pass;
    }
    EXPECT_EQ(got.angle_bits, arc.angle_bits) << "pass " << arc.pass;
  }
  EXPECT_EQ(first_arc_pixels, (std::set<std::pair<int, int>>{{433, 251}, {433, 250}, {433, 249}}));
  for (const Arc& arc : seen) {
    EXPECT_TRUE(arc.centre_x >= 99 && arc.centre_x <= 301) << arc.pass;
    EXPECT_TRUE(arc.centre_y == 251 || arc.centre_y == 399 || arc.centre_y == 401) << arc.pass;
    EXPECT_TRUE(arc.radius >= 100 && arc.radius <= 299) << arc.pass;
  }
}

TEST(WholeScene, EachSweepDrawsArcsPerSweepArcs) {
  ProgramRun<ObservedDisplay> run;
  std::uint64_t operations = 0;
  std::vector<std::uint64_t> at_poll;
  run.display.on_drawing([&](std::uint64_t operation) { operations = operation; });
  run.keyboard.on_poll([&](int) { at_poll.push_back(operations); });
  run.keyboard.press_at_poll(3, {'x', 0x2D});
  run.program->start_program();
  ASSERT_EQ(at_poll.size(), 3u);
  // The loop starts at the second poll because the first count also holds the dots: 100 + 628 =
  // 728.
  for (std::size_t poll = 1; poll < at_poll.size(); ++poll) {
    EXPECT_EQ(at_poll[poll] - at_poll[poll - 1], std::uint64_t{scene::arcs_per_sweep});
  }
}

TEST(WholeScene, AKeyEndsTheRunAfterTheSweepInWhichItArrived) {
  struct Case {
    int key_at_poll;
    int polls;
  };
  for (const Case c : {Case{1, 1}, Case{7, 7}, Case{120, 120}}) {
    ProgramRun<> run;
    // Two keys wait at the same poll. The first has character 0, so this also shows that a key
    // without a character ends the run; only that one is taken.
    run.keyboard.press_at_poll(c.key_at_poll, {0, 0x3B});
    run.keyboard.press_at_poll(c.key_at_poll, {'a', 0x1E});
    EXPECT_EQ(run.program->start_program(), 0);
    EXPECT_EQ(run.keyboard.polls(), c.polls);
    // For the key at poll 7 this is 200 + 2 * 628 * 7 = 8,992: the sweeps after the key draw no
    // values.
    EXPECT_EQ(run.program->random().values_drawn,
              200u + 2u * 628u * static_cast<unsigned>(c.polls));
    EXPECT_EQ(run.keyboard.keys_left(), 1u) << "the second key stays for the next program";
  }
}

TEST(WholeScene, ArcsWhosePixelsAllLieOffTheScreenSetNone) {
  ProgramRun<ObservedDisplay> run;
  std::uint64_t writes_before = 0;
  std::uint64_t arcs = 0;
  int arcs_without_pixels = 0;
  run.display.on_drawing([&](std::uint64_t operation) {
    const std::uint64_t writes = run.program->graphics().pixel_writes;
    if (operation > 100) {
      ++arcs;
      if (writes == writes_before) ++arcs_without_pixels;
    }
    // This is updated for the dots too, so the first arc is measured against the count after dot
    // 100 and not against 0.
    writes_before = writes;
  });
  run.program->start_program();
  EXPECT_EQ(arcs, 75'360u);
  EXPECT_EQ(arcs_without_pixels, 33'991);
}

}  // namespace
}  // namespace arcdemo::tests
