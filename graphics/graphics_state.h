#pragma once
// The graphics state that every drawing operation shares.

#include <cstdint>

#include "graphics/frame_buffer.h"
#include "graphics/mode.h"

namespace arcdemo::graphics {

struct PixelPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// Inclusive bounds; nothing outside is drawn.
struct ClipWindow {
  std::int16_t x_min = 0;
  std::int16_t x_max = 0;
  std::int16_t y_min = 0;
  std::int16_t y_max = 0;

  bool contains(std::int32_t x, std::int32_t y) const {
    return x_min <= x && x <= x_max && y_min <= y && y <= y_max;
  }
};

// What arc drawing counts over the run, on either path.
struct ArcCounters {
  // Sines and cosines of limit angles evaluated so far: at most two per call,
  // and none for a whole figure.
  std::uint64_t sines_and_cosines = 0;
};

struct GraphicsState {
  FrameBuffer frame_buffer;
  const ModeDescriptor* current_mode = nullptr;  // nullptr: the start-up text screen
  ClipWindow clip_window;
  PixelPoint last_point;
  ColourIndex drawing_colour = 0;
  ColourIndex foreground_colour = 0;
  std::uint16_t aspect_times_256 = 256;
  std::uint16_t inverse_aspect_times_256 = 256;
  // Set by every screen operation; tells the end of the program to give the
  // start-up screen back.
  bool screen_used = false;
  // Pixel writes made so far, those that repeat a colour included.
  std::uint64_t pixel_writes = 0;
  ArcCounters arcs;
};

}  // namespace arcdemo::graphics
