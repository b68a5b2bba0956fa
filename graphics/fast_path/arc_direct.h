#pragma once
// The direct path: the points that an arc's limits select, found without
// walking the octant, so that an arc costs what its pixels cost. It gives
// exactly the walk's pixels, radius lines included, for the figures that
// direct_path_applies accepts; FastArcPath::draw (fast_arc_path.h) is its
// entry. The common figure, an arc with its octant kept, no radius line and
// no wrap under the screen's own window, is drawn inline in draw_arc;
// arc_direct.cpp draws the rest.

#include <algorithm>
#include <bit>
#include <cstdint>

#include "graphics/arc_figure.h"
#include "graphics/fast_path/octant_caches.h"
#include "graphics/first_octant.h"
#include "graphics/octant_mirrors.h"

namespace arcdemo::graphics {

// An arc (limits given) with no axis scaled whose positions never wrap
// (8 * r45 <= 65535, so radius 11584 at most). Full circles and ellipses take
// the walk, whose work already follows their pixels.
inline bool direct_path_applies(const ArcFigure& figure) {
  return figure.limits.any && figure.scaling.axis == AxisScaling::Axis::none && figure.r45 <= 8191;
}

// Draws a figure that direct_path_applies accepts, its radius's first octant
// as the fast path keeps it: every case but the common one.
void draw_direct_in_full(Screen& screen, const ArcFigure& figure, KeptOctant kept);

namespace direct {

// How a run's points are tested: not at all (the figure lies inside the
// window), against the whole screen (the window is the screen, as mode 12
// sets it: two unsigned comparisons with constants) or against the window.
enum class Clip { none, screen, window };

// One comparison of all four bounds at once.
inline bool window_is_screen(const ClipWindow& clip) {
  static_assert(sizeof(ClipWindow) == sizeof(std::uint64_t));
  constexpr ClipWindow screen{0, screen_width - 1, 0, screen_height - 1};
  return std::bit_cast<std::uint64_t>(clip) == std::bit_cast<std::uint64_t>(screen);
}

// Everything a run of points reads but the frame buffer, as values of the
// run's own. The frame buffer comes as a pointer that nothing else reaches
// (restrict): a byte stored through any other may alias anything, and every
// value would be read again after each pixel.
struct PixelTarget {
  const std::uint16_t* ys;  // the radius's kept octant, or nullptr
  std::int32_t r;
  std::int32_t r45;
  std::int32_t last_x;
  std::int32_t xc;
  std::int32_t yc;
  std::int32_t x_min;
  std::int32_t x_max;
  std::int32_t y_min;
  std::int32_t y_max;
  ColourIndex colour;

  template <Clip clip>
  bool takes(std::int32_t px, std::int32_t py) const {
    if constexpr (clip == Clip::screen) {
      return static_cast<std::uint32_t>(px) < screen_width &&
             static_cast<std::uint32_t>(py) < screen_height;
    } else if constexpr (clip == Clip::window) {
      return x_min <= px && px <= x_max && y_min <= py && py <= y_max;
    } else {
      return true;
    }
  }
};

inline PixelTarget pixel_target(const GraphicsState& state, const ArcFigure& figure,
                                KeptOctant kept) {
  const ClipWindow& clip = state.clip_window;
  return {kept.ys,    figure.r,   figure.r45, kept.last_x, figure.xc,           figure.yc,
          clip.x_min, clip.x_max, clip.y_min, clip.y_max,  state.drawing_colour};
}

// A run's points: with the octant kept, each y read from it; else y worked
// out at the first point and taken from the walk's own steps after it.
// Returns the pixels written.
template <Clip clip, bool kept, OctantMirror mirror>
[[gnu::always_inline]] inline std::uint32_t emit_run(const PixelTarget& target,
                                                     ColourIndex* __restrict pixels,
                                                     std::int32_t x_first, std::int32_t x_last) {
  std::uint32_t writes = 0;
  const auto put = [&](std::int32_t x, std::int32_t y) {
    const Offset offset = mirrored(mirror, x, y);
    const std::int32_t px = target.xc + offset.dx;
    const std::int32_t py = target.yc + offset.dy;
    if (!target.takes<clip>(px, py)) return;
    pixels[static_cast<std::size_t>(py * screen_width + px)] = target.colour;
    ++writes;
  };
  if constexpr (kept) {
    for (std::int32_t x = x_first; x <= x_last; ++x) put(x, target.ys[x]);
  } else {
    const FirstOctant octant(target.r, target.last_x);
    const std::int32_t y = octant.y_at(x_first);
    MidpointPoint point{x_first, y, static_cast<std::int32_t>(octant.decision_at(x_first, y))};
    put(point.x, point.y);
    while (point.x != x_last) {
      point.step();
      put(point.x, point.y);
    }
  }
  return writes;
}

// Without wrapping every position base +- x lies in 0..8 * r45. In order of
// position the mirrors cover the segments [k r45, k r45 + last_x] (even k,
// forward from base k r45) and [(k + 1) r45 - last_x, (k + 1) r45] (odd k,
// backward from base (k + 1) r45); both ends rise with k, so a range of
// positions is found by skipping the segments that end before it and
// stopping at the first that starts after it. A mirror's points in a range
// form one run of x.
//
// False once segment k starts after the range: no later one meets it.
template <Clip clip, bool kept, std::size_t k>
[[gnu::always_inline]] inline bool select_in_segment(const PixelTarget& target,
                                                     ColourIndex* __restrict pixels,
                                                     std::uint32_t& writes, std::int32_t first,
                                                     std::int32_t last) {
  constexpr OctantMirror mirror = octant_mirrors[mirrors_by_position[k]];
  constexpr bool forward = mirror.forward;
  const std::int32_t last_x = target.last_x;
  const std::int32_t base = mirror.base_multiple * target.r45;
  const std::int32_t start = forward ? base : base - last_x;
  const std::int32_t end = forward ? base + last_x : base;
  if (end < first) return true;
  if (start > last) return false;
  const std::int32_t x_first = forward ? std::max(first - base, 0) : std::max(base - last, 0);
  const std::int32_t x_last =
      forward ? std::min(last - base, last_x) : std::min(base - first, last_x);
  writes += emit_run<clip, kept, mirror>(target, pixels, x_first, x_last);
  return true;
}

// The pixels written for the positions first..last.
template <Clip clip, bool kept>
[[gnu::always_inline]] inline std::uint32_t select_positions(const PixelTarget& target,
                                                             ColourIndex* __restrict pixels,
                                                             std::int32_t first,
                                                             std::int32_t last) {
  std::uint32_t writes = 0;
  if (first > last) return writes;
  // Written out, so that each segment's mirror and direction are constants.
  (void)(select_in_segment<clip, kept, 0>(target, pixels, writes, first, last) &&
         select_in_segment<clip, kept, 1>(target, pixels, writes, first, last) &&
         select_in_segment<clip, kept, 2>(target, pixels, writes, first, last) &&
         select_in_segment<clip, kept, 3>(target, pixels, writes, first, last) &&
         select_in_segment<clip, kept, 4>(target, pixels, writes, first, last) &&
         select_in_segment<clip, kept, 5>(target, pixels, writes, first, last) &&
         select_in_segment<clip, kept, 6>(target, pixels, writes, first, last) &&
         select_in_segment<clip, kept, 7>(target, pixels, writes, first, last));
  return writes;
}

}  // namespace direct

// Draws a figure that direct_path_applies accepts, its radius's first octant
// as the fast path keeps it.
[[gnu::always_inline]] inline void draw_direct(Screen& screen, const ArcFigure& figure,
                                               KeptOctant kept) {
  const ArcLimits& limits = figure.limits;
  GraphicsState& state = screen.state();
  // One test for all the rare cases; they cannot raise anything, so none
  // needs to be asked before the others.
  if ((kept.ys == nullptr) | limits.wrapping | limits.line_wanted_low | limits.line_wanted_high |
      !direct::window_is_screen(state.clip_window)) [[unlikely]] {
    // A copy, so that the caller's figure never has its address taken and
    // can stay in registers.
    const ArcFigure copy = figure;
    draw_direct_in_full(screen, copy, kept);
    return;
  }
  // Every point is tested, against the screen's constant bounds: cheaper
  // for the scene's arcs of a few points than testing the figure first,
  // and little dearer for a long one.
  state.pixel_writes += direct::select_positions<direct::Clip::screen, true>(
      direct::pixel_target(state, figure, kept), state.frame_buffer.pixels.data(), limits.low,
      limits.high);
}

}  // namespace arcdemo::graphics
