#include "platform/presentation/window_viewport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace arcdemo::platform {
namespace {

struct RectCase {
  Size window;
  Size drawable;
  PixelRect expected;
};

class PictureRect : public testing::TestWithParam<RectCase> {};

TEST_P(PictureRect, KeepsThePictureWholeAndCentred) {
  const RectCase& c = GetParam();
  EXPECT_EQ(picture_rect(c.window, c.drawable), c.expected);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, PictureRect,
                         testing::Values(
                             // Exact multiples fill the window.
                             RectCase{{640, 480}, {640, 480}, {0, 0, 640, 480}},
                             RectCase{{1280, 960}, {1280, 960}, {0, 0, 1280, 960}},
                             // Wider than 4:3: black bars left and right, whole factor only.
                             RectCase{{1920, 1080}, {1920, 1080}, {320, 60, 1280, 960}},
                             RectCase{{1500, 960}, {1500, 960}, {110, 0, 1280, 960}},
                             // Taller: bars above and below.
                             RectCase{{1280, 1400}, {1280, 1400}, {0, 220, 1280, 960}},
                             // Just short of the next factor stays at the smaller one.
                             RectCase{{1919, 1439}, {1919, 1439}, {319, 239, 1280, 960}},
                             RectCase{{1920, 1440}, {1920, 1440}, {0, 0, 1920, 1440}},
                             // High density: the drawable has twice the window's pixels.
                             RectCase{{640, 480}, {1280, 960}, {0, 0, 1280, 960}},
                             RectCase{{960, 540}, {1920, 1080}, {320, 60, 1280, 960}},
                             // Density 1.5: the factor is whole in drawable pixels.
                             RectCase{{1280, 960}, {1920, 1440}, {0, 0, 1920, 1440}},
                             // Smaller than the picture: the largest 4:3 rectangle that fits.
                             RectCase{{400, 400}, {400, 400}, {0, 50, 400, 300}},
                             RectCase{{600, 300}, {600, 300}, {100, 0, 400, 300}},
                             RectCase{{320, 240}, {320, 240}, {0, 0, 320, 240}},
                             // Drawable size not known yet: the window's own.
                             RectCase{{1280, 960}, {0, 0}, {0, 0, 1280, 960}},
                             // Minimised: nothing to draw on.
                             RectCase{{0, 0}, {0, 0}, {0, 0, 0, 0}}),
                         [](const testing::TestParamInfo<RectCase>& param_info) {
                           const RectCase& c = param_info.param;
                           return "window_" + std::to_string(c.window.width) + "x" +
                                  std::to_string(c.window.height) + "_drawable_" +
                                  std::to_string(c.drawable.width) + "x" +
                                  std::to_string(c.drawable.height);
                         });

struct ScaleCase {
  Size usable_desktop;
  std::optional<int> requested;
  int expected;
};

class WindowScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(WindowScale, FitsTheDesktopWithRoomForTheFrame) {
  const ScaleCase& c = GetParam();
  EXPECT_EQ(choose_window_scale(c.usable_desktop, c.requested), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, WindowScale,
    testing::Values(
        ScaleCase{{1366, 728}, std::nullopt, 1},
        // 960 rows plus a title bar fit in 1080 but not in 1000.
        ScaleCase{{1920, 1080}, std::nullopt, 2}, ScaleCase{{1920, 1000}, std::nullopt, 1},
        ScaleCase{{2560, 1400}, std::nullopt, 2}, ScaleCase{{3840, 2120}, std::nullopt, 4},
        // A very wide desktop is limited by its height, and the other way round.
        ScaleCase{{7680, 1080}, std::nullopt, 2}, ScaleCase{{1400, 4000}, std::nullopt, 2},
        ScaleCase{{15360, 8640}, std::nullopt, 8},
        // Smaller than the picture: still at least the picture's own size.
        ScaleCase{{800, 480}, std::nullopt, 1}, ScaleCase{{0, 0}, std::nullopt, 1},
        // Asked for: taken as it is, even beyond the desktop.
        ScaleCase{{1366, 728}, 3, 3}, ScaleCase{{3840, 2120}, 1, 1}),
    [](const testing::TestParamInfo<ScaleCase>& param_info) {
      const ScaleCase& c = param_info.param;
      return "desktop_" + std::to_string(c.usable_desktop.width) + "x" +
             std::to_string(c.usable_desktop.height) +
             (c.requested ? "_asked_" + std::to_string(*c.requested) : "");
    });

}  // namespace
}  // namespace arcdemo::platform
