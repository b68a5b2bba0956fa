#include "graphics/arc.h"

#include <cmath>

#include "graphics/arc_drawing.h"
#include "graphics/arc_figure.h"
#include "graphics/arc_walk.h"
#include "graphics/fast_path/fast_arc_path.h"
#include "graphics/limit_position.h"

namespace arcdemo::graphics {

// Beyond the scene's sizes (its radii are 100..299 about centres near the
// middle of the screen) the arithmetic is kept sound as follows:
// - Offsets, pixel coordinates and the direct-write bounds are 32-bit
//   values, so a centre near the 16-bit limits plus a radius up to 32767
//   never wraps; a pixel is written only inside clip_window, which lies
//   inside frame_buffer.
// - The walk's decision value and positions: see arc_walk.h and arc_walk.cpp;
//   the limits: see limit_position.cpp.

namespace {

using numeric::Extended;
using numeric::Numbers;

constexpr Single inverse_sqrt2 = numeric::single_from_bits(0x3F3504F3);  // 0.70710677
constexpr Single aspect_scale = numeric::single_from_bits(0x47800000);   // 65536

// r * 0.70710677 rounded under whatever control word is in effect.
std::int32_t octant_length_in_working_precision(Numbers& numbers, std::int32_t r) {
  return numbers.to_int16(numbers.multiply(numbers.from_integer(r), numbers.widen(inverse_sqrt2)));
}

// The screen's aspect_ratio. At 256/256 it is exactly 1, whose fraction is
// 65536: no axis is scaled, and its conversion can raise nothing.
AxisScaling default_scaling(Numbers& numbers, const GraphicsState& state) {
  if (state.aspect_times_256 == 256) return {};
  return axis_scaling_for(numbers, static_cast<Single>(state.aspect_times_256) / 256.0F);
}

}  // namespace

AxisScaling axis_scaling_for(Numbers& numbers, Single aspect) {
  const Extended a = numbers.widen(aspect);
  const Extended one = numbers.from_integer(1);
  const Extended scale = numbers.widen(aspect_scale);
  AxisScaling scaling;
  std::int32_t f = 0;
  if (numbers.greater(a, one)) {
    scaling.axis = AxisScaling::Axis::horizontal;
    f = numbers.to_int32(numbers.multiply(numbers.divide(one, a), scale));
  } else {
    // A negative aspect keeps the low 16 bits of its rounded fraction.
    scaling.axis = AxisScaling::Axis::vertical;
    f = numbers.to_int32(numbers.multiply(a, scale));
  }
  if (f == 65536) return {};
  scaling.f = static_cast<std::uint32_t>(f) & 0xFFFFu;
  return scaling;
}

void draw_arc(Screen& screen, Single centre_x, Single centre_y, Single radius, std::int16_t colour,
              const ArcOptions& options) {
  Numbers& numbers = screen.numbers();
  GraphicsState& state = screen.state();

  // The aspect is converted as it is handed over, before the centre.
  const std::optional<AxisScaling> given_scaling =
      options.aspect ? std::optional(axis_scaling_for(numbers, *options.aspect)) : std::nullopt;

  state.screen_used = true;
  const ResolvedPoint centre = screen.resolve_point(centre_x, centre_y);
  if (colour < -1) screen.raise_error(numeric::error::illegal_function_call);
  if (std::signbit(radius)) screen.raise_error(numeric::error::illegal_function_call);
  const std::int32_t r = numbers.single_to_int16(radius);
  // The fast path's shortcuts hold only while the unit rounds to nearest with
  // the 64-bit significand; whatever it declines, the walk's way decides.
  ArcDrawing& arcs = screen.arc_drawing();
  FastArcPath* const fast = arcs.arc_path() == ArcPath::fast && numbers.rounds_to_nearest_extended()
                                ? &arcs.fast_path()
                                : nullptr;
  const std::int32_t r45 =
      fast != nullptr ? octant_length(r) : octant_length_in_working_precision(numbers, r);
  const AxisScaling scaling = given_scaling ? *given_scaling : default_scaling(numbers, state);
  screen.select_colour(colour == -1 ? std::int16_t{state.foreground_colour} : colour);

  // Whether the figure lies inside clip_window is asked where it pays: by the
  // walk and by the direct path's rare cases; the common arc tests its few
  // points instead.
  ArcFigure figure{.xc = centre.x,
                   .yc = centre.y,
                   .r = r,
                   .r45 = r45,
                   .scaling = scaling,
                   .direct = false,
                   .limits = {}};
  find_limits(figure.limits, screen, fast, options, r, r45);

  if (fast == nullptr || !fast->draw(screen, figure)) {
    // A copy, so that the figure never has its address taken and can stay
    // in registers.
    ArcFigure walked = figure;
    walked.direct = lies_inside(state.clip_window, figure);
    draw_arc_walk(screen, walked);
  }
  screen.pixels_written();
}

}  // namespace arcdemo::graphics
