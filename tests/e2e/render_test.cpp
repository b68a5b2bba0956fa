// The renderer as a user runs it: the real binary, its files and statuses.

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/mode.h"
#include "numeric/hardware_engine.h"
#include "tests/support/golden.h"

namespace arcdemo::tests {
namespace {

namespace fs = std::filesystem;

// Rows run from the top down, three bytes a pixel with no padding between rows. A width of 0 means
// that the file could not be read.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

Image read_png(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Image result;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return result;
  // The format is set between the two libpng calls: the first fills in the size from the header,
  // PNG_IMAGE_SIZE depends on the format, and the second call converts whatever the file holds to
  // 8-bit RGB. Its row stride of 0 asks for rows without gaps.
  image.format = PNG_FORMAT_RGB;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) == 0) return {};
  return result;
}

// Maps the picture back onto colour indexes through the palette, sampling
// the top-left pixel of each scaled block.
graphics::FrameBuffer indexes_of(const Image& image, int scale) {
  graphics::FrameBuffer frame{};
  for (int y = 0; y < graphics::screen_height; ++y) {
    for (int x = 0; x < graphics::screen_width; ++x) {
      // At scale 3 the image is 1920 wide, so picture pixel (2, 1) is read at column 6 of row 3:
      // (3 * 1920 + 6) * 3 = 17298.
      const auto at = static_cast<std::size_t>(((y * scale) * image.width + x * scale) * 3);
      const graphics::Rgb8 rgb{image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
      // 255 is outside the sixteen palette entries and stays when none matches, so a stray colour
      // does not pass for a real index.
      graphics::ColourIndex index = 255;
      for (std::size_t i = 0; i < 16; ++i) {
        if (graphics::to_8_bit(graphics::default_palette[i]) == rgb) {
          index = static_cast<graphics::ColourIndex>(i);
        }
      }
      frame.set(x, y, index);
    }
  }
  return frame;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test's name keep apart tests that run at the same time, each of
    // which fills and then removes its own folder.
    directory = fs::temp_directory_path() /
                ("arcdemo-render-test-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(directory);
  }
  void TearDown() override { fs::remove_all(directory); }

  // The exit status of the renderer run with these arguments.
  int render(const std::string& arguments) {
    // Run in the test's own folder, where the default output lands.
    const std::string command = "cd " + directory.string() + " && " + ARCDEMO_RENDER + " " +
                                arguments + " 2>" + (directory / "stderr.txt").string();
    // std::system returns a wait status, not an exit code, so it has to be unpacked. The -1 for a
    // shell that did not exit normally equals no status the tests expect.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Holds the messages of the latest render only, since each run truncates the file; read it
  // before rendering again.
  std::string error_output() {
    std::ifstream in(directory / "stderr.txt");
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path directory;
};

TEST_F(RenderTest, PicturesMatchTheGoldenChecksums) {
  struct Case {
    std::string arguments;
    int scale;
    std::uint64_t checksum;
  };
  // The scaled case shares its checksum with the unscaled one because indexes_of takes one pixel
  // from each block, which brings the picture back to 640 by 480.
  const Case cases[] = {
      {"", 1, final_picture_checksum},
      {"--sweeps 1", 1, sweep_1_picture_checksum},
      {"--sweeps 1 --scale 3", 3, sweep_1_picture_checksum},
  };
  for (const Case& c : cases) {
    const fs::path output = directory / "picture.png";
    ASSERT_EQ(render("--output " + output.string() + " " + c.arguments), 0) << error_output();
    const Image image = read_png(output);
    // The size is asserted before indexes_of runs, because that reads the pixels without checking
    // their range.
    ASSERT_EQ(image.width, 640 * c.scale) << c.arguments;
    ASSERT_EQ(image.height, 480 * c.scale) << c.arguments;
    EXPECT_EQ(checksum(indexes_of(image, c.scale)), c.checksum) << c.arguments;
  }
}

// Either engine draws the golden picture; where the processor has no x87
// the hardware one is refused in one line and nothing is written.
TEST_F(RenderTest, EachArithmeticDrawsTheGoldenPictureOrIsRefused) {
  for (const std::string arithmetic : {"software", "hardware"}) {
    SCOPED_TRACE(arithmetic);
    const fs::path output = directory / (arithmetic + ".png");
    const int status = render("--arithmetic " + arithmetic + " --output " + output.string());
    if (arithmetic == "hardware" && !numeric::hardware_engine_available()) {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(error_output(),
                "arcdemo-render: this host has no double-extended arithmetic unit\n");
      EXPECT_FALSE(fs::exists(output));
      continue;
    }
    ASSERT_EQ(status, 0) << error_output();
    EXPECT_EQ(checksum(indexes_of(read_png(output), 1)), 0x01304653acd885d1ull);
  }
}

TEST_F(RenderTest, DotsAloneAndScaledBlocks) {
  const fs::path output = directory / "dots.png";
  ASSERT_EQ(render("--sweeps 0 --scale 2 -o " + output.string()), 0) << error_output();
  const Image image = read_png(output);
  ASSERT_EQ(image.width, 1280);
  const graphics::FrameBuffer dots = indexes_of(image, 2);
  // The scene plots 100 dots, yet 99 pixels have colour 8: one dot adds no pixel of its own. With
  // the count of colour 0 this accounts for the whole picture, so nothing else may have been
  // drawn.
  EXPECT_EQ(count_colour(dots, 8), 99u);
  EXPECT_EQ(count_colour(dots, 0), 640u * 480u - 99u);
  // Every picture pixel is a 2x2 block.
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const auto at = static_cast<std::size_t>((y * image.width + x) * 3);
      // Dividing and multiplying by 2 rounds down to the block's top-left pixel: (5, 3) is
      // compared with (4, 2). That is the pixel indexes_of sampled, so the blocks agree with the
      // counts above.
      const auto block = static_cast<std::size_t>(((y / 2 * 2) * image.width + x / 2 * 2) * 3);
      ASSERT_EQ(image.rgb[at], image.rgb[block]) << x << "," << y;
    }
  }
  // The red byte of the dot at (452, 257), found at column 904 of row 514: (514 * 1280 + 904) * 3
  // = 1976472.
  const auto grey = static_cast<std::size_t>((257 * 2 * image.width + 452 * 2) * 3);
  EXPECT_EQ(image.rgb[grey], 85);
}

TEST_F(RenderTest, BadOptionsGiveOneLineAndStatusTwo) {
  struct Case {
    std::string arguments;
    std::string says;  // a part of the message
  };
  // A number that reads well but lies beyond the option's limits is "not in range", while one with
  // too many digits to hold is "out of range". The sweeps stop at 120, the number the scene makes.
  // Hexadecimal, exponents and a leading space are refused as not being numbers at all.
  const Case cases[] = {
      {"--sweeps 121", "not in range"},
      {"--sweeps -1", "not in range"},
      {"--scale 0", "not in range"},
      {"--scale 9", "not in range"},
      {"--sweeps x", "not a number"},
      {"--sweeps abc", "not a number"},
      {"--sweeps 0x10", "not a number"},
      {"--delay 1e3", "not a number"},
      {"--sweeps ' 5'", "not a number"},
      {"--sweeps 99999999999999999999", "out of range"},
      {"--gif ''", "empty"},
      {"-o ''", "empty"},
      {"-o - --gif -", "both"},
      {"--bogus", "bogus"},
      {"extra", "extra"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render(c.arguments), 2) << c.arguments;
    const std::string message = error_output();
    EXPECT_NE(message.find(c.says), std::string::npos) << c.arguments << ": " << message;
    // The first line end must also be the last character, which makes the message exactly one
    // line. An empty message would pass this, since npos equals size() - 1 when the size is 0; the
    // check before it rules that out.
    EXPECT_EQ(message.find('\n'), message.size() - 1) << c.arguments << ": " << message;
  }
}

// Leading zeros do not make a number octal: 010 is ten.
TEST_F(RenderTest, NumbersAreDecimal) {
  std::vector<std::uint64_t> pictures;
  // Read as octal, 010 would be 8 sweeps and give a different picture from 10.
  for (const std::string sweeps : {"10", "010", "+10"}) {
    const fs::path output = directory / ("sweeps-" + sweeps + ".png");
    ASSERT_EQ(render("--sweeps " + sweeps + " -o " + output.string()), 0) << error_output();
    pictures.push_back(checksum(indexes_of(read_png(output), 1)));
  }
  EXPECT_EQ(pictures[1], pictures[0]);
  EXPECT_EQ(pictures[2], pictures[0]);
  // 08 has no octal reading, so it must be taken as 8. The relative name lands in the test's
  // folder because render changes to it first.
  ASSERT_EQ(render("--sweeps 08 --scale 02 -o eight.png"), 0) << error_output();
  EXPECT_EQ(read_png(directory / "eight.png").width, 1280);
}

// --help and --version to an output that cannot take them fail, as the
// usual tools do; to one that can they succeed.
TEST_F(RenderTest, HelpAndVersionFailWhenStandardOutputCannotTakeThem) {
  for (const std::string option : {"--help", "--version"}) {
    EXPECT_EQ(render(option + " >/dev/null"), 0) << option;
    // Writing to /dev/full fails for lack of space, and >&- starts the program with standard
    // output closed. Both stand before render's own redirection of standard error, so the message
    // is still caught.
    for (const std::string redirection : {">/dev/full", ">&-"}) {
      const std::string arguments = option + " " + redirection;
      EXPECT_EQ(render(arguments), 1) << arguments;
      const std::string message = error_output();
      EXPECT_NE(
          message.find(redirection == ">&-" ? "Bad file descriptor" : "No space left on device"),
          std::string::npos)
          << arguments << ": " << message;
      EXPECT_EQ(message.find('\n'), message.size() - 1) << arguments << ": " << message;
    }
  }
}

TEST_F(RenderTest, UnwritableOutputNamesTheFileAndLeavesWhatWasThere) {
  const fs::path missing = directory / "no-such-folder" / "x.png";
  EXPECT_EQ(render("-o " + missing.string()), 1);
  EXPECT_NE(error_output().find(missing.string()), std::string::npos) << error_output();

  // A folder in the way: the picture cannot take its place, and the folder
  // and its content stay as they were, with no temporary file left beside.
  const fs::path in_the_way = directory / "taken.png";
  fs::create_directories(in_the_way);
  // The unnamed stream is closed at the end of this statement, so the content is in the file
  // before the renderer starts.
  std::ofstream(in_the_way / "keep") << "kept";
  EXPECT_EQ(render("-o " + in_the_way.string()), 1);
  EXPECT_TRUE(fs::exists(in_the_way / "keep"));
  // The iterator does not descend, so "keep" is not counted. A count of 2 also shows that the
  // first run did not create no-such-folder.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(directory)) ++entries;
  EXPECT_EQ(entries, 2) << "only the folder and stderr.txt";

  // An existing file is replaced whole.
  const fs::path existing = directory / "old.png";
  std::ofstream(existing) << "old content";
  ASSERT_EQ(render("--sweeps 0 -o " + existing.string()), 0);
  // The old text is no PNG and would read back with a width of 0.
  EXPECT_EQ(read_png(existing).width, 640);
}

// No frames means that the file could not be opened or decoded. The delays are in hundredths of a
// second, the unit of the GIF format.
struct Animation {
  int frames = 0;
  bool loops = false;
  std::vector<int> delays_cs;
  std::vector<std::uint64_t> checksums;  // of the composed picture after each frame
};

Animation read_gif(const fs::path& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  Animation animation;
  if (gif == nullptr) return animation;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return animation;
  }
  animation.frames = gif->ImageCount;
  // Kept across the frames, because a frame may cover only a part of the screen or leave pixels
  // transparent; what it does not paint must still show the frames before it.
  graphics::FrameBuffer composed{};
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    // For a frame without a control block giflib sets a delay of 0 and a transparent colour of -1,
    // which no pixel equals, so the whole frame is painted.
    DGifSavedExtensionToGCB(gif, i, &control);
    animation.delays_cs.push_back(control.DelayTime);
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      // The bytes carry no terminating zero, so the length is checked before eleven of them are
      // compared. Finding the block is enough; the repeat count that follows it is not read.
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0") {
        animation.loops = true;
      }
    }
    const GifImageDesc& desc = image.ImageDesc;
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        const int pixel = image.RasterBits[y * desc.Width + x];
        if (pixel != control.TransparentColor) {
          composed.set(desc.Left + x, desc.Top + y, static_cast<graphics::ColourIndex>(pixel));
        }
      }
    }
    animation.checksums.push_back(checksum(composed));
  }
  DGifCloseFile(gif, &error);
  return animation;
}

TEST_F(RenderTest, GifHoldsTheDotsAndEverySweepEndingOnThePicture) {
  const fs::path gif = directory / "arcs.gif";
  const fs::path png = directory / "arcs.png";
  ASSERT_EQ(render("--gif " + gif.string() + " --delay 50 -o " + png.string()), 0)
      << error_output();
  const Animation animation = read_gif(gif);
  // One frame for the dots and one for each of the 120 sweeps, so index 1 is the picture after
  // sweep 1 and the last is the finished one.
  ASSERT_EQ(animation.frames, 121);
  EXPECT_TRUE(animation.loops);
  // The delay of 50 becomes 5 in the file's hundredths of a second.
  EXPECT_EQ(animation.delays_cs.front(), 5);
  EXPECT_EQ(animation.checksums[1], sweep_1_picture_checksum);
  EXPECT_EQ(animation.checksums.back(), final_picture_checksum);
  EXPECT_EQ(animation.checksums.back(), checksum(indexes_of(read_png(png), 1)));

  // --gif alone writes no PNG; --sweeps bounds the frames.
  const fs::path short_gif = directory / "short.gif";
  ASSERT_EQ(render("--gif " + short_gif.string() + " --sweeps 2"), 0) << error_output();
  EXPECT_EQ(read_gif(short_gif).frames, 3);
  // This must come before the next run, which creates that very file.
  EXPECT_FALSE(fs::exists(directory / "arcdemo.png"));
  ASSERT_EQ(render("--sweeps 0"), 0) << "the default output is arcdemo.png in the current folder";
  EXPECT_TRUE(fs::exists(directory / "arcdemo.png"));
}

// --scale makes the GIF's frames larger too (their content, frame by
// frame, is checked in process by GifFrames).
TEST_F(RenderTest, ScaleAppliesToTheGif) {
  const fs::path gif = directory / "scaled.gif";
  ASSERT_EQ(render("--gif " + gif.string() + " --scale 2 --sweeps 1"), 0) << error_output();
  int error = 0;
  GifFileType* file = DGifOpenFileName(gif.c_str(), &error);
  ASSERT_NE(file, nullptr) << GifErrorString(error);
  // The screen size is in the GIF's header, which opening the file already reads, so no frame has
  // to be decoded.
  EXPECT_EQ(file->SWidth, 1280);
  EXPECT_EQ(file->SHeight, 960);
  DGifCloseFile(file, &error);
}

}  // namespace
}  // namespace arcdemo::tests
