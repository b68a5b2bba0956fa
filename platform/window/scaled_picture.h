#pragma once
// The 640x480 picture drawn into 32-bit pixels of a window's surface: each
// colour index through the palette's pixel values, enlarged by a whole
// factor by repeating pixels and rows, so every shown pixel is exactly a
// frame-buffer pixel. A rectangle smaller than the picture takes the nearest
// frame-buffer pixel.

#include <array>
#include <cstddef>
#include <cstdint>

#include "graphics/frame_buffer.h"
#include "graphics/mode.h"
#include "platform/presentation/window_viewport.h"

namespace arcdemo::platform {

// The pixel values of the 16 colours in the surface's format.
using SurfaceColours = std::array<std::uint32_t, graphics::mode_12.colours>;

// Rows of 32-bit pixels, pitch_bytes apart, the first at `pixels`.
struct PixelRows {
  std::uint32_t* pixels = nullptr;
  std::ptrdiff_t pitch_bytes = 0;
  int width = 0;
  int height = 0;
};

// Draws the frame buffer's rows [first_row, end_row) into their place in
// `rect` (inside `target`); the rest of the target is left as it is.
void draw_scaled_picture(const graphics::FrameBuffer& frame_buffer, const SurfaceColours& colours,
                         PixelRect rect, PixelRows target, int first_row = 0,
                         int end_row = graphics::screen_height);

// Fills `rect` of the target with one pixel value, clipped to the target.
void fill_pixels(PixelRows target, PixelRect rect, std::uint32_t value);

// The first and one-past-the-last rows in which two pictures differ; both
// zero when they are the same.
struct RowRange {
  int first = 0;
  int end = 0;
  bool empty() const { return first >= end; }
  friend bool operator==(const RowRange&, const RowRange&) = default;
};
RowRange changed_rows(const graphics::FrameBuffer& before, const graphics::FrameBuffer& after);

}  // namespace arcdemo::platform
