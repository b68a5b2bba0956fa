#include "platform/picture/png_writer.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/picture/atomic_file.h"

namespace arcdemo::platform {

namespace {

// Encodes into an open file; returns an error text, empty on success.
// The row buffer comes from the caller: nothing that lives in this frame may
// change between setjmp and libpng's long jump.
std::string encode(FILE* file, const graphics::FrameBuffer& frame_buffer,
                   const graphics::Palette& palette, int scale, std::vector<png_byte>& row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return "cannot start the PNG encoder";
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return "cannot start the PNG encoder";
  }
  const auto width = static_cast<std::size_t>(graphics::screen_width * scale);
  // libpng reports its errors by a long jump back here.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return "the PNG encoder failed";
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width),
               static_cast<png_uint_32>(graphics::screen_height * scale), 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::array<png_color, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const graphics::Rgb8 rgb = graphics::to_8_bit(palette[i]);
    colours[i] = {rgb.r, rgb.g, rgb.b};
  }
  png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  // A fast deflate: the picture is mostly long runs, so the file stays small.
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (int y = 0; y < graphics::screen_height; ++y) {
    std::fill(row.begin(), row.end(), png_byte{0});
    for (std::size_t x = 0; x < width; ++x) {
      const auto index = static_cast<unsigned>(frame_buffer.at(static_cast<int>(x) / scale, y));
      row[x / 2] = static_cast<png_byte>(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
    }
    for (int repeat = 0; repeat < scale; ++repeat) png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return {};
}

}  // namespace

PngResult write_png(const std::string& path, const graphics::FrameBuffer& frame_buffer,
                    const graphics::Palette& palette, int scale) {
  AtomicFile output(path);
  if (output.descriptor() < 0) return {false, output.error()};
  const int descriptor = dup(output.descriptor());
  FILE* file = descriptor < 0 ? nullptr : fdopen(descriptor, "wb");
  if (file == nullptr) {
    if (descriptor >= 0) close(descriptor);
    return {false, "cannot write " + path + ": " + std::strerror(errno)};
  }
  // 16 colours: two pixels a byte, the left one in the high half.
  std::vector<png_byte> row(static_cast<std::size_t>(graphics::screen_width * scale + 1) / 2);
  std::string failure = encode(file, frame_buffer, palette, scale, row);
  if (std::fclose(file) != 0 && failure.empty()) failure = std::strerror(errno);
  if (!failure.empty()) return {false, "cannot write " + path + ": " + failure};
  if (!output.commit()) return {false, output.error()};
  return {true, {}};
}

}  // namespace arcdemo::platform
