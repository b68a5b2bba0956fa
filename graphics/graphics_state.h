#pragma once
// The graphics state that every drawing operation shares.

#include <cstdint>

#include "graphics/arc_state.h"
#include "graphics/fast_arc_path.h"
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
  ArcState arcs;
  // The fast arc path with its look-ups, kept for the run.
  FastArcPath fast_arcs;
};

}  // namespace arcdemo::graphics
