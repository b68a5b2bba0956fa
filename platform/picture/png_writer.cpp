#include "platform/picture/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace arcdemo::platform {

namespace {

// The encoder's output and, when it failed, libpng's reason. Filled by
// libpng's callbacks, so it holds nothing that a long jump could leave half
// made but the byte vector, which stays valid whatever happens.
struct Encoding {
  std::vector<std::uint8_t> bytes;
  std::array<char, 128> failure{};
  bool out_of_memory = false;
};

Encoding& encoding_of(png_structp png) { return *static_cast<Encoding*>(png_get_io_ptr(png)); }

// libpng's errors come back here instead of to standard error, then to the
// setjmp in encode().
[[noreturn]] void on_error(png_structp png, png_const_charp message) {
  auto& failure = static_cast<Encoding*>(png_get_error_ptr(png))->failure;
  std::strncpy(failure.data(), message, failure.size() - 1);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void append(png_structp png, png_bytep data, png_size_t length) {
  Encoding& encoding = encoding_of(png);
  try {
    encoding.bytes.insert(encoding.bytes.end(), data, data + length);
  } catch (const std::bad_alloc&) {
    encoding.out_of_memory = true;
  }
  // Outside the catch: the long jump must not leave a handler.
  if (encoding.out_of_memory) png_error(png, "out of memory");
}

void flush(png_structp) {}

// One picture row as scaled PNG bytes: 16 colours, two pixels a byte, the
// left one in the high half.
void pack_row(const graphics::FrameBuffer& frame_buffer, int y, int scale,
              std::vector<png_byte>& row) {
  std::fill(row.begin(), row.end(), png_byte{0});
  std::size_t x_out = 0;
  for (int x = 0; x < graphics::screen_width; ++x) {
    const auto index = static_cast<unsigned>(frame_buffer.at(x, y));
    for (int repeat = 0; repeat < scale; ++repeat, ++x_out) {
      row[x_out / 2] =
          static_cast<png_byte>(row[x_out / 2] | (x_out % 2 == 0 ? index << 4 : index));
    }
  }
}

// Encodes into `encoding`; false when libpng failed (its reason in
// encoding.failure). The row buffer comes from the caller: nothing that lives
// in this frame may change between setjmp and libpng's long jump.
bool encode(Encoding& encoding, const graphics::FrameBuffer& frame_buffer,
            const graphics::Palette& palette, int scale, std::vector<png_byte>& row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, on_error, on_warning);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::strncpy(encoding.failure.data(), "out of memory", encoding.failure.size() - 1);
    return false;
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &encoding, append, flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(graphics::screen_width * scale),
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
  if (scale > 1) {
    // Each row of a block repeats the one above: the Up filter makes it
    // zeros, which run-length matching takes at almost no cost. The picture
    // at scale 1 keeps the encoding it always had, byte for byte.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_strategy(png, Z_RLE);
  }
  png_write_info(png, info);
  for (int y = 0; y < graphics::screen_height; ++y) {
    pack_row(frame_buffer, y, scale, row);
    for (int repeat = 0; repeat < scale; ++repeat) png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

PngResult write_png(OutputFile& output, const graphics::FrameBuffer& frame_buffer,
                    const graphics::Palette& palette, int scale) {
  if (!output.failure().empty()) return {false, output.failure()};
  Encoding encoding;
  std::vector<png_byte> row(static_cast<std::size_t>(graphics::screen_width * scale + 1) / 2);
  if (!encode(encoding, frame_buffer, palette, scale, row)) {
    return {false, "cannot write " + output.shown_path() + ": " + encoding.failure.data()};
  }
  if (!output.write(encoding.bytes)) return {false, output.failure()};
  return {true, {}};
}

}  // namespace arcdemo::platform
