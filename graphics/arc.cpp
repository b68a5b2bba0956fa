#include "graphics/arc.h"

#include <cmath>
#include <cstdlib>

namespace arcdemo::graphics {

// Beyond the scene's sizes (its radii are 100..299 about centres near the
// middle of the screen) the arithmetic is kept sound as follows:
// - Offsets, pixel coordinates and the direct-write bounds are 32-bit
//   values, so a centre near the 16-bit limits plus a radius up to 32767
//   never wraps; a pixel is written only inside clip_window, which lies
//   inside frame_buffer.
// - The decision value d is 32-bit as well, so above radius 16556 the walk
//   still follows the true circle instead of a wrapped 16-bit value.
// - Positions are 16-bit and wrap modulo 65536 in the walk, so above radius
//   11584 (8 * r45 > 65535) the arc's points are chosen by wrapped positions.
// - Above radius 5791 a limit's base + term can leave -32768..32767; the
//   conversion of that sum then raises error 6 "Overflow".

namespace {

using numeric::Extended;
using numeric::Numbers;

constexpr Single inverse_sqrt2 = numeric::single_from_bits(0x3F3504F3);  // 0.70710677
constexpr Single four_over_pi = numeric::single_from_bits(0x3FA2F983);   // 1.2732395
constexpr Single two_pi = numeric::single_from_bits(0x40C90FDB);         // 6.2831855
constexpr Single aspect_scale = numeric::single_from_bits(0x47800000);   // 65536

struct Limits {
  bool any = false;  // false: the whole figure is selected
  std::uint16_t low = 0;
  std::uint16_t high = 0xFFFF;
  bool wrapping = false;
  bool line_wanted_low = false;
  bool line_drawn_low = false;
  bool line_wanted_high = false;
  bool line_drawn_high = false;
};

// One call's drawing: the centre, the walk's mirrored points and their
// selection by position.
class ArcWalk {
 public:
  ArcWalk(Screen& screen, std::int32_t xc, std::int32_t yc, std::int32_t r, std::int32_t r45,
          AxisScaling scaling, bool direct, Limits limits)
      : screen_(screen),
        xc_(xc),
        yc_(yc),
        r_(r),
        r45_(static_cast<std::uint16_t>(r45)),
        scaling_(scaling),
        direct_(direct),
        limits_(limits) {}

  void run() {
    std::int32_t x = 0;
    std::int32_t y = r_;
    std::int32_t d = 1 - r_;
    for (;;) {
      emit_octant_points(x, y);
      if (x >= y) break;
      if (d >= 0) {
        d = d - 2 * y + 2;
        --y;
      }
      d = d + 2 * x + 3;
      ++x;
    }
  }

 private:
  void emit_octant_points(std::int32_t x, std::int32_t y) {
    const std::int32_t hx = scaling_.horizontal(x);
    const std::int32_t hy = scaling_.horizontal(y);
    const std::int32_t vx = scaling_.vertical(x);
    const std::int32_t vy = scaling_.vertical(y);
    const auto ux = static_cast<std::uint16_t>(x);
    const auto base2 = static_cast<std::uint16_t>(2u * r45_);
    const auto base4 = static_cast<std::uint16_t>(4u * r45_);
    const auto base6 = static_cast<std::uint16_t>(6u * r45_);
    const auto base8 = static_cast<std::uint16_t>(8u * r45_);
    point(hy, -vx, ux);
    point(-hx, -vy, static_cast<std::uint16_t>(base2 + ux));
    point(-hy, vx, static_cast<std::uint16_t>(base4 + ux));
    point(hx, vy, static_cast<std::uint16_t>(base6 + ux));
    point(hx, -vy, static_cast<std::uint16_t>(base2 - ux));
    point(-hy, -vx, static_cast<std::uint16_t>(base4 - ux));
    point(-hx, vy, static_cast<std::uint16_t>(base6 - ux));
    point(hy, vx, static_cast<std::uint16_t>(base8 - ux));
  }

  void point(std::int32_t dx, std::int32_t dy, std::uint16_t position) {
    const std::int32_t px = xc_ + dx;
    const std::int32_t py = yc_ + dy;
    if (limits_.any && !selected(position, px, py)) return;
    if (direct_) {
      screen_.write_pixel(px, py);
    } else {
      screen_.set_pixel_clipped(px, py);
    }
  }

  bool selected(std::uint16_t p, std::int32_t px, std::int32_t py) {
    if (p == limits_.low) {
      return !limit_line(limits_.line_wanted_low, limits_.line_drawn_low, px, py);
    }
    if (p < limits_.low) return limits_.wrapping;
    if (p == limits_.high) {
      return !limit_line(limits_.line_wanted_high, limits_.line_drawn_high, px, py);
    }
    if (p < limits_.high) return !limits_.wrapping;
    return limits_.wrapping;
  }

  // A limit whose radius line is wanted draws that line once, from the first
  // point at its position, in place of the point; every point at that
  // position is then passed over. Returns whether the point is passed over.
  bool limit_line(bool wanted, bool& drawn, std::int32_t px, std::int32_t py) {
    if (!wanted) return false;
    if (!drawn) {
      radius_line(px, py);
      drawn = true;
    }
    return true;
  }

  // The radius line is a Bresenham line from the arc's point to the centre
  // pixel, both ends included, every pixel through the clip test.
  void radius_line(std::int32_t x0, std::int32_t y0) {
    const std::int32_t dx = std::abs(xc_ - x0);
    const std::int32_t dy = -std::abs(yc_ - y0);
    const std::int32_t sx = x0 < xc_ ? 1 : -1;
    const std::int32_t sy = y0 < yc_ ? 1 : -1;
    std::int32_t error = dx + dy;
    std::int32_t x = x0;
    std::int32_t y = y0;
    for (;;) {
      screen_.set_pixel_clipped(x, y);
      if (x == xc_ && y == yc_) break;
      const std::int32_t doubled = 2 * error;
      if (doubled >= dy) {
        error += dy;
        x += sx;
      }
      if (doubled <= dx) {
        error += dx;
        y += sy;
      }
    }
  }

  Screen& screen_;
  std::int32_t xc_;
  std::int32_t yc_;
  std::int32_t r_;
  std::uint16_t r45_;
  AxisScaling scaling_;
  bool direct_;
  Limits limits_;
};

Limits limits_for(Screen& screen, const ArcOptions& options, std::int32_t r, std::int32_t r45) {
  Limits limits;
  if (!options.start_angle && !options.end_angle) return limits;
  limits.any = true;
  if (options.start_angle) {
    const LimitPosition start = angle_to_position(screen, *options.start_angle, r, r45);
    limits.low = start.position;
    limits.line_wanted_low = start.radius_line;
  } else {
    limits.low = 0;
  }
  if (options.end_angle) {
    const LimitPosition end = angle_to_position(screen, *options.end_angle, r, r45);
    if (end.position >= limits.low) {
      limits.high = end.position;
      limits.line_wanted_high = end.radius_line;
    } else {
      limits.high = limits.low;
      limits.low = end.position;
      limits.wrapping = true;
      limits.line_wanted_high = limits.line_wanted_low;
      limits.line_wanted_low = end.radius_line;
    }
  } else {
    limits.high = 0xFFFF;
  }
  if (limits.low == limits.high && (limits.line_wanted_low || limits.line_wanted_high)) {
    limits.line_wanted_low = true;
    limits.line_wanted_high = true;
  }
  return limits;
}

Single aspect_ratio_of(const GraphicsState& state) {
  return static_cast<Single>(state.aspect_times_256) / 256.0F;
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

LimitPosition angle_to_position(Screen& screen, Single angle, std::int32_t r, std::int32_t r45) {
  Numbers& numbers = screen.numbers();
  LimitPosition result;
  Extended theta = numbers.widen(angle);
  if (numbers.less(theta, numbers.from_integer(0))) {
    result.radius_line = true;
    theta = numbers.negate(theta);
  }
  if (numbers.greater(theta, numbers.widen(two_pi))) {
    screen.raise_error(numeric::error::illegal_function_call);
  }
  const std::int32_t n =
      numbers.to_int16(numbers.truncate(numbers.multiply(theta, numbers.widen(four_over_pi))));
  const std::int32_t m = n + 1;
  // The base is taken as a signed 16-bit number.
  const auto base = static_cast<std::int16_t>(static_cast<std::uint16_t>(
      static_cast<std::uint32_t>(m & ~1) * static_cast<std::uint32_t>(r45)));
  // Sine and cosine come from the standard library in double precision, on
  // the angle's exact value; the product and the sum are worked out in the
  // working precision.
  const double magnitude = std::fabs(static_cast<double>(angle));
  const double ratio =
      (m & 2) != 0 ? std::fabs(std::cos(magnitude)) : std::fabs(std::sin(magnitude));
  const Extended term = numbers.multiply(numbers.from_integer(r), numbers.from_double(ratio));
  const Extended base_value = numbers.from_integer(base);
  const Extended sum =
      (m & 1) != 0 ? numbers.add(base_value, term) : numbers.subtract(base_value, term);
  result.position = static_cast<std::uint16_t>(numbers.to_int16(sum));
  return result;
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
  const std::int32_t r = numbers.to_int16(numbers.widen(radius));
  const std::int32_t r45 =
      numbers.to_int16(numbers.multiply(numbers.from_integer(r), numbers.widen(inverse_sqrt2)));
  const AxisScaling scaling =
      given_scaling ? *given_scaling : axis_scaling_for(numbers, aspect_ratio_of(state));
  screen.select_colour(colour == -1 ? std::int16_t{state.foreground_colour} : colour);

  const std::int32_t rx = scaling.horizontal(r);
  const std::int32_t ry = scaling.vertical(r);
  const ClipWindow& clip = state.clip_window;
  const bool direct = clip.x_min <= centre.x - rx && centre.x + rx <= clip.x_max &&
                      clip.y_min <= centre.y - ry && centre.y + ry <= clip.y_max;

  const Limits limits = limits_for(screen, options, r, r45);
  ArcWalk(screen, centre.x, centre.y, r, r45, scaling, direct, limits).run();
  screen.display().pixels_written();
}

}  // namespace arcdemo::graphics
