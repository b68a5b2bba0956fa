/*
 * Turns rows of colour indices into 32-bit pixels and finds which rows need it. changed_rows()
 * gives a half-open range of frame-buffer rows, and draw_scaled_picture() takes such a range as
 * its limits, so a caller can redraw just the part that differs. A rectangle that is the same
 * whole multiple of the picture both ways has its pixels repeated; any other size is sampled
 * through a table of source columns. No state is kept between calls.
 */
#include "platform/window/scaled_picture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace arcdemo::platform {
namespace {

using graphics::screen_height;
using graphics::screen_width;

// A colour index keeps the bits of the highest colour.
constexpr std::uint8_t colour_bits = graphics::mode_12.highest_colour;

// The pitch counts bytes, so the step to row y is made on a byte pointer; the same number added to
// a 32-bit pointer would go four times too far.
std::uint32_t* row_start(PixelRows target, int y) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(target.pixels) +
                                          static_cast<std::ptrdiff_t>(y) * target.pitch_bytes);
}

const graphics::ColourIndex* source_row(const graphics::FrameBuffer& frame_buffer, int y) {
  return frame_buffer.pixels.data() + static_cast<std::ptrdiff_t>(y) * screen_width;
}

// One row of the picture, `scale` target pixels per frame-buffer pixel.
void draw_row_whole(const graphics::ColourIndex* source, const SurfaceColours& colours, int scale,
                    std::uint32_t* out) {
  if (scale == 1) {
    for (int x = 0; x < screen_width; ++x) out[x] = colours[source[x] & colour_bits];
    return;
  }
  for (int x = 0; x < screen_width; ++x) {
    const std::uint32_t value = colours[source[x] & colour_bits];
    for (int repeat = 0; repeat < scale; ++repeat) *out++ = value;
  }
}

// One row of a picture narrower than 640: the nearest column of each.
void draw_row_sampled(const graphics::ColourIndex* source, const SurfaceColours& colours,
                      const std::vector<int>& columns, std::uint32_t* out) {
  for (const int column : columns) *out++ = colours[source[column] & colour_bits];
}

}  // namespace

void draw_scaled_picture(const graphics::FrameBuffer& frame_buffer, const SurfaceColours& colours,
                         PixelRect rect, PixelRows target, int first_row, int end_row) {
  // A rectangle that is empty or reaches outside the target draws nothing at all, where
  // fill_pixels() clips. The divisions by width and height below rely on this.
  if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
      rect.x + rect.width > target.width || rect.y + rect.height > target.height) {
    return;
  }
  first_row = std::clamp(first_row, 0, screen_height);
  // With first_row as the lower bound, a reversed range becomes empty: 300 to 200 turns into 300
  // to 300.
  end_row = std::clamp(end_row, first_row, screen_height);
  // 1280x960 gives factor 2 both ways and is whole; 1280x480 gives 2 and 1, so it is sampled.
  const bool whole = rect.width % screen_width == 0 && rect.height % screen_height == 0 &&
                     rect.width / screen_width == rect.height / screen_height;
  const std::size_t row_bytes = static_cast<std::size_t>(rect.width) * sizeof(std::uint32_t);

  if (whole) {
    const int scale = rect.width / screen_width;
    for (int y = first_row; y < end_row; ++y) {
      std::uint32_t* first = row_start(target, rect.y + y * scale) + rect.x;
      draw_row_whole(source_row(frame_buffer, y), colours, scale, first);
      // The colours are looked up once per source row; its other target rows are byte copies of
      // the first.
      for (int repeat = 1; repeat < scale; ++repeat) {
        std::memcpy(row_start(target, rect.y + y * scale + repeat) + rect.x, first, row_bytes);
      }
    }
    return;
  }

  std::vector<int> columns(static_cast<std::size_t>(rect.width));
  for (int x = 0; x < rect.width; ++x) {
    // Rounds down, and x stays below the width, so the column stays below 640: at width 320, x =
    // 319 gives 638.
    columns[static_cast<std::size_t>(x)] = x * screen_width / rect.width;
  }
  // Goes by target rows, since a source row may land on several of them or on none: at height 240,
  // target row 100 shows source row 200.
  for (int y = 0; y < rect.height; ++y) {
    const int source_y = y * screen_height / rect.height;
    if (source_y < first_row || source_y >= end_row) continue;
    draw_row_sampled(source_row(frame_buffer, source_y), colours, columns,
                     row_start(target, rect.y + y) + rect.x);
  }
}

void fill_pixels(PixelRows target, PixelRect rect, std::uint32_t value) {
  const int left = std::max(rect.x, 0);
  const int top = std::max(rect.y, 0);
  const int right = std::min(rect.x + rect.width, target.width);
  const int bottom = std::min(rect.y + rect.height, target.height);
  for (int y = top; y < bottom; ++y)
    std::fill(row_start(target, y) + left, row_start(target, y) + right, value);
}

RowRange changed_rows(const graphics::FrameBuffer& before, const graphics::FrameBuffer& after) {
  const auto row_differs = [&](int y) {
    return std::memcmp(source_row(before, y), source_row(after, y), screen_width) != 0;
  };
  int first = 0;
  while (first < screen_height && !row_differs(first)) ++first;
  if (first == screen_height) return {};
  // Row `first` differs, so the backward scan ends there at the latest. Equal rows in between stay
  // in the range: differences in rows 10 and 200 give {10, 201}.
  int end = screen_height;
  while (end > first && !row_differs(end - 1)) --end;
  return {first, end};
}

}  // namespace arcdemo::platform
