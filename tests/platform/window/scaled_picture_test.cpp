/*
 * Checks the drawing of a palette picture onto 32-bit pixel rows, the filling of rectangles and
 * the search for changed rows. Surface stands for the window's memory and starts out filled with
 * one marker value, so the drawing tests can tell written pixels from those left alone. What a
 * drawn pixel should be is worked out from the source picture and the colours of test_colours().
 */
#include "platform/window/scaled_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace arcdemo::platform {
namespace {

using graphics::FrameBuffer;
using graphics::screen_height;
using graphics::screen_width;

// Cannot be mistaken for a drawn colour: those of test_colours() all have 0xFF in the top byte.
constexpr std::uint32_t untouched = 0xDEADBEEF;

// Pixel value of colour i: distinct and easy to read back.
SurfaceColours test_colours() {
  SurfaceColours colours{};
  // Colour 5, for example, becomes 0xFF050505.
  for (std::uint32_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000U | (0x10101U * i);
  return colours;
}

// A surface with padding at the end of each row, as window surfaces have.
struct Surface {
  Surface(int w, int h)
      : width(w),
        height(h),
        stride(w + 7),
        pixels(static_cast<std::size_t>(stride * h), untouched) {}
  PixelRows rows() {
    // The pitch is in bytes, while stride counts pixels: a width of 640 gives a stride of 647 and
    // a pitch of 2588. The view points into pixels, so the surface must outlive it.
    return {pixels.data(), static_cast<std::ptrdiff_t>(stride) * 4, width, height};
  }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * stride + x)]; }
  int width;
  int height;
  // Has to stay declared before pixels, whose size is computed from it in the constructor.
  int stride;
  std::vector<std::uint32_t> pixels;
};

// A picture where neighbouring pixels differ, so a shifted or stretched
// copy cannot pass; indexes above 15 check that only the colour bits count.
std::unique_ptr<FrameBuffer> busy_picture() {
  auto picture = std::make_unique<FrameBuffer>();
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      // At (3, 1) this gives 21 + 3 + 0 = 24; the low four bits select colour 8.
      picture->set(x, y, static_cast<graphics::ColourIndex>((x * 7 + y * 3 + x / 5) % 32));
    }
  }
  return picture;
}

TEST(ScaledPicture, EachPixelBecomesAWholeBlockThroughThePaletteAndNothingElseIsWritten) {
  const auto picture = busy_picture();
  const SurfaceColours colours = test_colours();
  for (const int scale : {1, 3}) {
    SCOPED_TRACE(scale);
    Surface surface(screen_width * scale + 20, screen_height * scale + 10);
    // Leaves a margin on all four sides, 11 and 9 columns and 4 and 6 rows, so a write past any
    // edge is noticed.
    const PixelRect rect{11, 4, screen_width * scale, screen_height * scale};
    draw_scaled_picture(*picture, colours, rect, surface.rows());
    int wrong = 0;
    for (int y = 0; y < surface.height; ++y) {
      for (int x = 0; x < surface.width; ++x) {
        const bool inside =
            x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
        // The integer division maps a whole block to one source pixel: at scale 3, x = 16 gives
        // (16 - 11) / 3 = 1.
        const std::uint32_t expected =
            inside ? colours[picture->at((x - rect.x) / scale, (y - rect.y) / scale) & 15]
                   : untouched;
        // Counts all wrong pixels but reports only the first four, to keep a broken copy from
        // flooding the log.
        if (surface.at(x, y) != expected && ++wrong < 5) {
          ADD_FAILURE() << "pixel " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(ScaledPicture, DrawsOnlyTheTargetRowsOfTheRowsAsked) {
  const auto picture = busy_picture();
  Surface surface(screen_width * 2, screen_height * 2);
  // The last two arguments are picture rows, the end excluded. At scale 2, rows 10 to 12 cover
  // surface rows 20 to 25.
  draw_scaled_picture(*picture, test_colours(), {0, 0, surface.width, surface.height},
                      surface.rows(), 10, 13);
  for (int y = 0; y < surface.height; ++y) {
    const bool drawn = y >= 20 && y < 26;
    EXPECT_EQ(surface.at(5, y) != untouched, drawn) << "row " << y;
  }
  EXPECT_EQ(surface.at(5, 25), test_colours()[picture->at(2, 12) & 15]);
}

TEST(ScaledPicture, ASmallerRectangleTakesTheNearestPixel) {
  const auto picture = busy_picture();
  const SurfaceColours colours = test_colours();
  Surface surface(screen_width / 2, screen_height / 2);
  draw_scaled_picture(*picture, colours, {0, 0, surface.width, surface.height}, surface.rows());
  // At half size, target (x, y) shows source (2x, 2y); the last corner, (319, 239), reads (638,
  // 478).
  for (const auto& [x, y] : {std::pair{0, 0}, {1, 1}, {100, 37}, {319, 239}}) {
    EXPECT_EQ(surface.at(x, y), colours[picture->at(2 * x, 2 * y) & 15]) << x << "," << y;
  }
}

TEST(ScaledPicture, ARectangleReachingOutsideTheSurfaceDrawsNothing) {
  const auto picture = busy_picture();
  Surface surface(screen_width, screen_height);
  // One column too far to the right is enough: the picture is refused as a whole, not clipped as
  // fill_pixels() does it.
  draw_scaled_picture(*picture, test_colours(), {1, 0, screen_width, screen_height},
                      surface.rows());
  for (const std::uint32_t pixel : surface.pixels) ASSERT_EQ(pixel, untouched);
}

TEST(FillPixels, FillsTheRectangleClippedToTheSurface) {
  Surface surface(8, 6);
  // Columns -2 to 2 and rows 4 to 13 are asked for; columns 0 to 2 of rows 4 and 5 remain.
  fill_pixels(surface.rows(), {-2, 4, 5, 10}, 7);
  for (int y = 0; y < surface.height; ++y) {
    for (int x = 0; x < surface.width; ++x) {
      EXPECT_EQ(surface.at(x, y), x < 3 && y >= 4 ? 7U : untouched) << x << "," << y;
    }
  }
  EXPECT_EQ(surface.pixels[static_cast<std::size_t>(surface.width)], untouched);  // padding
}

TEST(ChangedRows, SpanTheFirstToTheLastRowThatDiffers) {
  struct Case {
    std::vector<std::pair<int, int>> written;  // x, y
    RowRange expected;
  };
  // The end of a range is one past the last changed row, and unchanged rows in between are
  // included: changes in rows 3, 200 and 400 give {3, 401}.
  const std::vector<Case> cases{
      {{}, {0, 0}},
      {{{0, 0}}, {0, 1}},
      {{{639, 479}}, {479, 480}},
      {{{5, 3}, {600, 400}, {7, 200}}, {3, 401}},
  };
  const auto before = std::make_unique<FrameBuffer>();
  for (const Case& c : cases) {
    // A fresh copy for each case, or the changes of earlier cases would widen the range.
    auto after = std::make_unique<FrameBuffer>(*before);
    for (const auto& [x, y] : c.written) after->set(x, y, 9);
    EXPECT_EQ(changed_rows(*before, *after), c.expected);
  }
}

}  // namespace
}  // namespace arcdemo::platform
