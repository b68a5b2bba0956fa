/*
 * Switches the shared state and the display into the one graphics mode and plots single points;
 * plotting raises an error until a mode has been set.
 */
#include "graphics/screen.h"

namespace arcdemo::graphics {

namespace {

// The upper of the two middle pixels when the count is even: 0..639 gives 320, 0..479 gives 240.
std::int16_t centre_of(std::int16_t lo, std::int16_t hi) {
  return static_cast<std::int16_t>(lo + (hi - lo + 1) / 2);
}

}  // namespace

void Screen::set_screen_mode(std::int16_t mode) {
  state_.screen_used = true;
  // Asking for the mode already set keeps the picture, colours and last point.
  if (state_.current_mode != nullptr && state_.current_mode->mode_number == mode) return;
  if (mode != mode_12.mode_number || !display_.can_show(mode_12)) {
    errors_.raise_error(numeric::error::illegal_function_call);
  }
  state_.current_mode = &mode_12;
  state_.foreground_colour = mode_12.default_foreground;
  select_colour(mode_12.default_foreground);

  state_.frame_buffer.pixels.fill(mode_12.background);
  display_.enter_mode(mode_12, state_.frame_buffer);

  state_.clip_window = {0, static_cast<std::int16_t>(mode_12.width_px - 1), 0,
                        static_cast<std::int16_t>(mode_12.height_px - 1)};
  state_.last_point = {centre_of(state_.clip_window.x_min, state_.clip_window.x_max),
                       centre_of(state_.clip_window.y_min, state_.clip_window.y_max)};
  state_.aspect_times_256 = mode_12.aspect_times_256;
  state_.inverse_aspect_times_256 = mode_12.inverse_aspect_times_256;

  display_.load_palette(default_palette, 0);
}

void Screen::require_graphics_mode() {
  if (state_.current_mode == nullptr) errors_.raise_error(numeric::error::illegal_function_call);
}

void Screen::plot_point(Single x, Single y, std::int16_t colour) {
  state_.screen_used = true;
  require_graphics_mode();
  select_colour(colour);
  const ResolvedPoint point = resolve_point(x, y);
  // A point outside the window writes nothing, yet resolve_point has already made it last_point,
  // and pixels_written still runs.
  if (point.inside) {
    write_pixel(point.x, point.y);
  }
  pixels_written();
}

}  // namespace arcdemo::graphics
