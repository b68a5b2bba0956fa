// The GIF the renderer's run writes, decoded frame by frame: each frame
// composes to the picture after its sweep and covers no more than the
// pixels that changed.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/mode.h"
#include "platform/picture/gif_writer.h"
#include "platform/picture/output_file.h"
#include "platform/picture/picture_run.h"

namespace arcdemo::tests {
namespace {

namespace fs = std::filesystem;
using platform::ArithmeticChoice;

struct Frame {
  int left, top, width, height;
  int transparent;
  std::vector<GifByteType> pixels;
};

// The frames of a GIF and its screen's size; empty when it cannot be read.
struct Gif {
  int width = 0;
  int height = 0;
  std::vector<Frame> frames;
};

Gif read_gif(const fs::path& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  Gif result;
  if (gif == nullptr) return result;
  if (DGifSlurp(gif) == GIF_OK) {
    result.width = gif->SWidth;
    result.height = gif->SHeight;
    for (int i = 0; i < gif->ImageCount; ++i) {
      const SavedImage& image = gif->SavedImages[i];
      GraphicsControlBlock control{};
      DGifSavedExtensionToGCB(gif, i, &control);
      const GifImageDesc& desc = image.ImageDesc;
      result.frames.push_back({desc.Left, desc.Top, desc.Width, desc.Height,
                               control.TransparentColor,
                               std::vector<GifByteType>(
                                   image.RasterBits, image.RasterBits + desc.Width * desc.Height)});
    }
  }
  DGifCloseFile(gif, &error);
  return result;
}

graphics::FrameBuffer picture_after(int sweeps) {
  platform::PictureResult taken =
      platform::take_picture({sweeps, ArithmeticChoice::as_the_program_chooses, {}, "", 80});
  EXPECT_TRUE(taken.picture) << taken.failure;
  return taken.picture ? *taken.picture : graphics::FrameBuffer{};
}

class GifFrames : public ::testing::TestWithParam<int> {};

// For each frame: the composed picture, sampled at the top-left of each
// scaled block, is the picture after its sweep; the blocks are whole; a
// pixel is opaque exactly where it changed; the rectangle is the tightest
// around the opaque pixels (every edge row and column holds one).
TEST_P(GifFrames, ComposeToEachSweepsPictureAndCoverOnlyTheChange) {
  const int scale = GetParam();
  const int sweeps = scale == 1 ? 120 : 6;
  const fs::path path =
      fs::temp_directory_path() / ("arcdemo-gif-frames-" + std::to_string(::getpid()) + ".gif");
  const platform::PictureResult taken = platform::take_picture(
      {sweeps, ArithmeticChoice::as_the_program_chooses, {}, path.string(), 80, scale});
  ASSERT_TRUE(taken.picture) << taken.failure;
  const Gif gif = read_gif(path);
  fs::remove(path);
  ASSERT_EQ(gif.width, graphics::screen_width * scale);
  ASSERT_EQ(gif.height, graphics::screen_height * scale);
  ASSERT_EQ(gif.frames.size(), static_cast<std::size_t>(sweeps + 1));

  std::vector<GifByteType> composed(static_cast<std::size_t>(gif.width * gif.height));
  graphics::FrameBuffer before{};
  for (int k = 0; k <= sweeps; ++k) {
    SCOPED_TRACE("frame " + std::to_string(k));
    const Frame& frame = gif.frames[static_cast<std::size_t>(k)];
    const graphics::FrameBuffer expected = picture_after(k);
    ASSERT_LE(frame.left + frame.width, gif.width);
    ASSERT_LE(frame.top + frame.height, gif.height);
    std::vector<bool> edge_opaque(4, false);  // top, bottom, left, right
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const int pixel = frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
        const int sx = (frame.left + x) / scale;
        const int sy = (frame.top + y) / scale;
        const bool changed = k == 0 || before.at(sx, sy) != expected.at(sx, sy);
        ASSERT_EQ(pixel != frame.transparent, changed) << sx << "," << sy;
        if (pixel == frame.transparent) continue;
        composed[static_cast<std::size_t>((frame.top + y) * gif.width + frame.left + x)] =
            static_cast<GifByteType>(pixel);
        edge_opaque[0] = edge_opaque[0] || y == 0;
        edge_opaque[1] = edge_opaque[1] || y == frame.height - 1;
        edge_opaque[2] = edge_opaque[2] || x == 0;
        edge_opaque[3] = edge_opaque[3] || x == frame.width - 1;
      }
    }
    if (k > 0 && std::vector<bool>(4, false) != edge_opaque) {
      EXPECT_EQ(edge_opaque, std::vector<bool>(4, true)) << "the rectangle is not the tightest";
    }
    for (int y = 0; y < gif.height; ++y) {
      for (int x = 0; x < gif.width; ++x) {
        ASSERT_EQ(composed[static_cast<std::size_t>(y * gif.width + x)],
                  expected.at(x / scale, y / scale))
            << x << "," << y;
      }
    }
    before = expected;
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, GifFrames, ::testing::Values(1, 3));

// A frame that changes nothing still holds its place (and its delay): one
// scaled transparent pixel, so the picture composed stays as it was.
TEST(GifWriter, AFrameWithoutChangeIsOneTransparentPixel) {
  const fs::path path =
      fs::temp_directory_path() / ("arcdemo-gif-unchanged-" + std::to_string(::getpid()) + ".gif");
  graphics::FrameBuffer picture{};
  picture.set(5, 7, 4);
  platform::OutputFile output(path.string());
  platform::GifWriter writer(output, graphics::default_palette, 80, 2);
  writer.add_frame(picture);
  writer.add_frame(picture);
  ASSERT_TRUE(writer.finish()) << writer.failure();
  const Gif gif = read_gif(path);
  fs::remove(path);
  ASSERT_EQ(gif.frames.size(), 2u);
  const Frame& still = gif.frames[1];
  EXPECT_EQ(still.width * still.height, 4);
  for (const GifByteType pixel : still.pixels) EXPECT_EQ(pixel, still.transparent);
  EXPECT_EQ(gif.frames[0].pixels[static_cast<std::size_t>(14 * 1280 + 10)], 4);
}

}  // namespace
}  // namespace arcdemo::tests
