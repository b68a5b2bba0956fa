#pragma once
// The screen mode, point plotting and the three steps that every drawing
// operation is built from: resolve_point, select_colour, set_pixel_clipped.

#include <cstdint>

#include "graphics/display.h"
#include "graphics/graphics_state.h"
#include "numeric/numbers.h"
#include "numeric/run_error.h"

namespace arcdemo::graphics {

using numeric::Single;

class ArcDrawing;  // graphics/arc_drawing.h

struct ResolvedPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool inside = false;
};

class Screen {
 public:
  Screen(GraphicsState& state, ArcDrawing& arcs, numeric::Numbers& numbers, Display& display,
         numeric::ErrorSink& errors)
      : state_(state),
        arcs_(arcs),
        numbers_(numbers),
        display_(display),
        errors_(errors),
        tell_display_(display.wants_pixels_written()) {}

  GraphicsState& state() { return state_; }
  const GraphicsState& state() const { return state_; }
  // How draw_arc goes, and what its fast path keeps.
  ArcDrawing& arc_drawing() { return arcs_; }
  numeric::Numbers& numbers() { return numbers_; }
  Display& display() { return display_; }

  // Only mode 12, the 640x480 16-colour screen, exists; error 5 for any
  // other mode and when the display cannot show it.
  void set_screen_mode(std::int16_t mode);

  void plot_point(Single x, Single y, std::int16_t colour);
  void plot_point(Single x, Single y) { plot_point(x, y, state_.foreground_colour); }

  // Rounds a point to its pixel and makes it last_point; errors 6 and 5.
  ResolvedPoint resolve_point(Single x, Single y) {
    const std::int16_t px = numbers_.single_to_int16(x);
    const std::int16_t py = numbers_.single_to_int16(y);
    state_.last_point = {px, py};
    if (state_.current_mode == nullptr) require_graphics_mode();
    return {px, py, state_.clip_window.contains(px, py)};
  }
  // Low 8 bits of the value, above the mode's highest colour taken as that.
  void select_colour(std::int16_t colour) {
    const auto low_bits = static_cast<std::uint8_t>(static_cast<std::uint16_t>(colour) & 0xFFu);
    state_.drawing_colour = low_bits > mode_12.highest_colour ? mode_12.highest_colour : low_bits;
  }
  // Writes drawing_colour when (x, y) lies in clip_window. The coordinates
  // are taken unwrapped, so a point far beyond 16 bits is simply outside.
  void set_pixel_clipped(std::int32_t x, std::int32_t y) {
    if (state_.clip_window.contains(x, y)) write_pixel(x, y);
  }
  // A pixel already known to lie inside clip_window.
  void write_pixel(std::int32_t x, std::int32_t y) {
    state_.frame_buffer.set(x, y, state_.drawing_colour);
    ++state_.pixel_writes;
  }

  // Raises error 5 when no graphics mode is set.
  void require_graphics_mode();
  [[noreturn]] void raise_error(numeric::ErrorCode code) { errors_.raise_error(code); }
  // The end of a drawing operation: the display's pixels_written, when it
  // wants it.
  void pixels_written() {
    if (tell_display_) display_.pixels_written();
  }

 private:
  GraphicsState& state_;
  ArcDrawing& arcs_;
  numeric::Numbers& numbers_;
  Display& display_;
  numeric::ErrorSink& errors_;
  bool tell_display_;  // display_.wants_pixels_written(), asked once
};

}  // namespace arcdemo::graphics
