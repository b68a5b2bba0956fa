#include "bench/scene_least_work.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "graphics/arc_drawing.h"
#include "graphics/fast_path/fast_arc_path.h"
#include "graphics/limit_position.h"
#include "graphics/octant_mirrors.h"
#include "numeric/random.h"

namespace arcdemo::bench {

namespace {

using numeric::Single;
using numeric::single_from_bits;

// Everything the scene computes besides the limits is a small integer or a
// multiple of 2^-24: its centres and steps, and floor(value * n) + k of a
// generator value seed / 2^24 is ((seed * n) >> 24) + k. So here they are
// integers; only the angles stay Singles, summed in float as the fast path
// sums them.
class Generator {
 public:
  std::int32_t floor_scaled_plus(std::int64_t scale, std::int32_t addend) {
    numeric::next_random(state_);
    return static_cast<std::int32_t>((std::int64_t{state_.random_seed} * scale) >> 24) + addend;
  }

 private:
  numeric::RandomState state_;
};

struct Arc {
  graphics::ColourIndex* pixels;
  std::int32_t xc, yc, r45, last_x;
  const std::uint16_t* ys;
  std::int32_t first, last;

  // False once segment k starts after the arc: no later one meets it.
  template <int k>
  bool draw_segment() const {
    // Segment k in order of position, as in the direct path.
    constexpr graphics::OctantMirror mirror =
        graphics::octant_mirrors[graphics::mirrors_by_position[k]];
    constexpr bool forward = mirror.forward;
    const std::int32_t base = mirror.base_multiple * r45;
    if ((forward ? base + last_x : base) < first) return true;
    if ((forward ? base : base - last_x) > last) return false;
    const std::int32_t x_first = forward ? std::max(first - base, 0) : std::max(base - last, 0);
    const std::int32_t x_last =
        forward ? std::min(last - base, last_x) : std::min(base - first, last_x);
    for (std::int32_t x = x_first; x <= x_last; ++x) {
      const graphics::Offset offset = graphics::mirrored(mirror, x, ys[x]);
      const std::int32_t px = xc + offset.dx;
      const std::int32_t py = yc + offset.dy;
      if (static_cast<std::uint32_t>(px) < graphics::screen_width &&
          static_cast<std::uint32_t>(py) < graphics::screen_height) {
        pixels[py * graphics::screen_width + px] = 4;
      }
    }
    return true;
  }

  template <int... k>
  void draw(std::integer_sequence<int, k...>) const {
    (void)(draw_segment<k>() && ...);
  }
};

}  // namespace

bool draw_scene_least_work(graphics::Screen& screen) {
  constexpr Single step = single_from_bits(0x3C23D70A);   // 0.01
  constexpr Single limit = single_from_bits(0x40C8F5C3);  // 6.28
  graphics::GraphicsState& state = screen.state();
  graphics::FastArcPath& fast = screen.arc_drawing().fast_path();
  graphics::ColourIndex* const pixels = state.frame_buffer.pixels.data();
  Generator generator;
  for (int dot = 0; dot < 100; ++dot) {
    const std::int32_t x = generator.floor_scaled_plus(640, 1);
    const std::int32_t y = generator.floor_scaled_plus(480, 1);
    if (x < graphics::screen_width && y < graphics::screen_height) {
      pixels[y * graphics::screen_width + x] = 8;
    }
  }
  std::int32_t xc = 250, yc = 250, step_x = 1, step_y = 1;
  for (int sweep = 0; sweep < 120; ++sweep) {
    for (Single angle = 0.0F; !(angle > limit);) {
      xc += step_x;
      yc += step_y;
      generator.floor_scaled_plus(15, 1);
      const std::int32_t r = generator.floor_scaled_plus(200, 100);
      const std::int32_t r45 = graphics::octant_length(r);
      const Single end = angle + step;
      graphics::ArcLimits limits;
      graphics::find_limits(limits, screen, &fast, {angle, end, {}}, r, r45);
      if (limits.wrapping || limits.line_wanted_low || limits.line_wanted_high) return false;
      const graphics::KeptOctant kept = fast.octant_of(r);
      if (kept.ys == nullptr) return false;
      const Arc arc{pixels, xc, yc, r45, kept.last_x, kept.ys, limits.low, limits.high};
      arc.draw(std::make_integer_sequence<int, 8>{});
      if (xc > 300) {
        xc = 200;
        step_x = -step_x;
      }
      if (xc < 100) {
        xc = 100;
        step_x = -step_x;
      }
      if (yc > 200) {
        yc = 400;
        step_y = -step_y;
      }
      if (yc < 100) {
        yc = 0;
        step_y = -step_y;
      }
      angle = end;
    }
  }
  return true;
}

}  // namespace arcdemo::bench
