// The renderer's run in process: the picture it takes and the GIF it writes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numeric/hardware_engine.h"
#include "platform/picture/picture_run.h"
#include "tests/support/golden.h"

namespace arcdemo::tests {
namespace {

using platform::ArithmeticChoice;

TEST(PictureRun, TakesThePictureAfterTheChosenSweepOnEitherArithmetic) {
  struct Case {
    int sweeps;
    ArithmeticChoice arithmetic;
    std::vector<std::string> environment;
    std::uint64_t checksum;
  };
  // The three rows of one sweep share a checksum, so the picture must come out the same whichever
  // arithmetic is chosen.
  const Case cases[] = {
      {120, ArithmeticChoice::as_the_program_chooses, {}, final_picture_checksum},
      {1, ArithmeticChoice::as_the_program_chooses, {"NO87="}, sweep_1_picture_checksum},
      {1, ArithmeticChoice::software, {}, sweep_1_picture_checksum},
      // The choice overrides NO87.
      {1, ArithmeticChoice::hardware, {"NO87=x"}, sweep_1_picture_checksum},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("sweeps " + std::to_string(c.sweeps));
    const platform::PictureResult taken =
        platform::take_picture({c.sweeps, c.arithmetic, c.environment, "", 80});
    // Only the row that demands hardware may be refused; the other rows must give a picture on
    // every host.
    if (c.arithmetic == ArithmeticChoice::hardware && !numeric::hardware_engine_available()) {
      // Where the processor has no x87 the hardware arithmetic is refused.
      EXPECT_FALSE(taken.picture);
      EXPECT_EQ(taken.failure, "this host has no double-extended arithmetic unit");
      continue;
    }
    ASSERT_TRUE(taken.picture) << taken.failure;
    EXPECT_EQ(taken.failure, "");
    EXPECT_EQ(checksum(*taken.picture), c.checksum);
  }
}

TEST(PictureRun, NoSweepsGivesTheDotsAlone) {
  const platform::PictureResult taken =
      platform::take_picture({0, ArithmeticChoice::as_the_program_chooses, {}, "", 80});
  ASSERT_TRUE(taken.picture) << taken.failure;
  // The two counts add up to 640 * 480 = 307200 pixels, so no third colour can be present.
  EXPECT_EQ(count_colour(*taken.picture, 8), 99u);
  EXPECT_EQ(count_colour(*taken.picture, 0), 640u * 480u - 99u);
}

TEST(PictureRun, AGifThatCannotBeWrittenGivesNoPictureAndSaysWhy) {
  // A folder that does not exist makes the write fail for every user, where a folder without write
  // permission would not stop root.
  const std::string path = "/nonexistent-folder/arcs.gif";
  const platform::PictureResult taken =
      platform::take_picture({1, ArithmeticChoice::as_the_program_chooses, {}, path, 80});
  // The sweep itself could be drawn, yet the picture is withheld: a failed GIF fails the whole
  // run.
  EXPECT_FALSE(taken.picture);
  // Looks for the path alone, which leaves the rest of the message free to change.
  EXPECT_NE(taken.failure.find(path), std::string::npos) << taken.failure;
}

}  // namespace
}  // namespace arcdemo::tests
