#include "graphics/fast_path/arc_direct.h"

#include <limits>

#include "graphics/first_octant.h"
#include "graphics/octant_mirrors.h"
#include "graphics/radius_line.h"

namespace arcdemo::graphics {

namespace {

using direct::Clip;
using direct::PixelTarget;

// The positions first..last, out of line: every case but the common one
// comes here.
template <Clip clip, bool kept>
[[gnu::noinline]] std::uint32_t select_out_of_line(const PixelTarget& target, ColourIndex* pixels,
                                                   std::int32_t first, std::int32_t last) {
  return direct::select_positions<clip, kept>(target, pixels, first, last);
}

// The pixels written for the positions a figure's limits select.
template <Clip clip, bool kept>
std::uint32_t select_limits(const PixelTarget& target, ColourIndex* pixels,
                            const ArcLimits& limits) {
  // A wanted radius line takes the place of every point at its limit.
  const std::int32_t skip_low = limits.line_wanted_low ? 1 : 0;
  const std::int32_t skip_high = limits.line_wanted_high ? 1 : 0;
  if (limits.wrapping) {
    return select_out_of_line<clip, kept>(target, pixels, 0, limits.low - skip_low) +
           select_out_of_line<clip, kept>(target, pixels, limits.high + skip_high, 0xFFFF);
  }
  return select_out_of_line<clip, kept>(target, pixels, limits.low + skip_low,
                                        limits.high - skip_high);
}

// The radius lines a figure's negative limit angles ask for. The walk draws
// each from the first point it emits at the limit's position: the smallest
// x, and among equal x the mirror emitted first.
[[gnu::noinline]] void draw_radius_lines(Screen& screen, const ArcFigure& figure, KeptOctant kept) {
  const FirstOctant octant(figure.r, kept.last_x);
  const auto line_at = [&](std::int32_t position) {
    std::int32_t best_x = std::numeric_limits<std::int32_t>::max();
    const OctantMirror* best_mirror = nullptr;
    for (const OctantMirror& mirror : octant_mirrors) {
      // position_of(mirror, x, r45) == position, solved for x.
      const std::int32_t base = mirror.base_multiple * figure.r45;
      const std::int32_t x = mirror.forward ? position - base : base - position;
      if (0 <= x && x <= octant.last_x() && x < best_x) {
        best_x = x;
        best_mirror = &mirror;
      }
    }
    if (best_mirror == nullptr) return;
    const Offset offset = mirrored(*best_mirror, best_x, octant.y_at(best_x));
    draw_radius_line(screen, figure.xc + offset.dx, figure.yc + offset.dy, figure.xc, figure.yc);
  };
  const ArcLimits& limits = figure.limits;
  // When low = high the walk meets the low rule first and draws that line
  // alone.
  if (limits.line_wanted_low) line_at(limits.low);
  if (limits.line_wanted_high && limits.high != limits.low) line_at(limits.high);
}

}  // namespace

void draw_direct_in_full(Screen& screen, const ArcFigure& figure, KeptOctant kept) {
  GraphicsState& state = screen.state();
  const ArcLimits& limits = figure.limits;
  const PixelTarget target = direct::pixel_target(state, figure, kept);
  ColourIndex* const pixels = state.frame_buffer.pixels.data();
  const bool inside = figure.direct || lies_inside(state.clip_window, figure);
  std::uint32_t writes = 0;
  if (kept.ys != nullptr) {
    writes = inside ? select_limits<Clip::none, true>(target, pixels, limits)
                    : select_limits<Clip::window, true>(target, pixels, limits);
  } else {
    writes = inside ? select_limits<Clip::none, false>(target, pixels, limits)
                    : select_limits<Clip::window, false>(target, pixels, limits);
  }
  state.pixel_writes += writes;
  if (limits.line_wanted_low || limits.line_wanted_high) draw_radius_lines(screen, figure, kept);
}

}  // namespace arcdemo::graphics
