#pragma once
// Arcs, circles and ellipses with a whole-pixel radius: a midpoint walk over
// one eighth of the circle, mirrored into all eight octants, whose points
// carry perimeter positions; the arc's limits are positions too.

#include <cstdint>
#include <optional>

#include "graphics/screen.h"

namespace arcdemo::graphics {

struct ArcOptions {
  std::optional<Single> start_angle;  // radians; negative asks for a radius line
  std::optional<Single> end_angle;
  std::optional<Single> aspect;  // vertical radius / horizontal radius
};

// Draws in colour (-1: the foreground colour) around the centre; raises
// errors 5 and 6 before anything is drawn. The screen's arc path chooses how
// (graphics/arc_drawing.h); every path gives the same pixels.
void draw_arc(Screen& screen, Single centre_x, Single centre_y, Single radius, std::int16_t colour,
              const ArcOptions& options = {});

// r * 0.70710677 (the Single 0x3F3504F3) rounded to the nearest integer,
// for 0 <= r <= 32767: the offset of the 45-degree points from both axes and
// the perimeter length of one octant. The Single is 0xB504F3 / 2^24, so the
// product is r * 0xB504F3 / 2^24, exact, and never lies halfway between two
// integers: rounding it is adding 2^23 and shifting. The working precision
// gives the same under the run-time control word.
constexpr std::int32_t octant_length(std::int32_t r) {
  constexpr std::int64_t inverse_sqrt2_times_2_24 = 0xB504F3;
  return static_cast<std::int32_t>((r * inverse_sqrt2_times_2_24 + (1 << 23)) >> 24);
}

// Which offsets the aspect squeezes, and by how much: f / 65536.
struct AxisScaling {
  enum class Axis { none, horizontal, vertical };
  Axis axis = Axis::none;
  std::uint32_t f = 65536;

  std::int32_t scaled(std::int32_t offset) const {
    return static_cast<std::int32_t>((f * static_cast<std::uint32_t>(offset) + 32768u) >> 16);
  }
  std::int32_t horizontal(std::int32_t offset) const {
    return axis == Axis::horizontal ? scaled(offset) : offset;
  }
  std::int32_t vertical(std::int32_t offset) const {
    return axis == Axis::vertical ? scaled(offset) : offset;
  }
};

// The scaling of an aspect value; error 6 for NaN and minus infinity.
AxisScaling axis_scaling_for(numeric::Numbers& numbers, Single aspect);

}  // namespace arcdemo::graphics
