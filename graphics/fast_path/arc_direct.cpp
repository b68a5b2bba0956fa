#include "graphics/fast_path/arc_direct.h"

#include <algorithm>
#include <limits>

#include "graphics/first_octant.h"
#include "graphics/midpoint_step.h"
#include "graphics/octant_mirrors.h"
#include "graphics/radius_line.h"

namespace arcdemo::graphics {

namespace {

// Where an arc's points go: the frame buffer, the drawing colour, the clip
// window and the centre. A run copies them into scalars of its own, so that
// the compiler need not reload them after every byte it stores (a byte may
// alias anything in memory).
struct PixelTarget {
  ColourIndex* pixels;
  ColourIndex colour;
  ClipWindow clip;
  std::int32_t xc;
  std::int32_t yc;
};

// Without wrapping every position base +- x lies in 0..8 * r45. In order of
// position the mirrors cover the segments [k r45, k r45 + last_x] (even k,
// forward from base k r45) and [(k + 1) r45 - last_x, (k + 1) r45] (odd k,
// backward from base (k + 1) r45); both ends rise with k, so a range of
// positions is found by skipping the segments that end before it and
// stopping at the first that starts after it. A mirror's points in a range
// form one run of x.
class DirectArc {
 public:
  DirectArc(Screen& screen, const ArcFigure& figure, KeptOctant kept)
      : screen_(screen), figure_(figure), octant_(figure.r, kept.last_x), ys_(kept.ys) {}

  void run() {
    if (figure_.direct) {
      run_with<false>();
    } else {
      run_with<true>();
    }
    const ArcLimits& limits = figure_.limits;
    // When low = high the walk meets the low rule first and draws that line
    // alone.
    if (limits.line_wanted_low) radius_line_at(limits.low);
    if (limits.line_wanted_high && limits.high != limits.low) radius_line_at(limits.high);
  }

 private:
  template <bool clipped>
  void run_with() {
    GraphicsState& state = screen_.state();
    const PixelTarget target{state.frame_buffer.pixels.data(), state.drawing_colour,
                             state.clip_window, figure_.xc, figure_.yc};
    const ArcLimits& limits = figure_.limits;
    // A wanted radius line takes the place of every point at its limit.
    const std::int32_t skip_low = limits.line_wanted_low ? 1 : 0;
    const std::int32_t skip_high = limits.line_wanted_high ? 1 : 0;
    std::uint64_t writes = 0;
    if (limits.wrapping) {
      writes += select_positions<clipped>(target, 0, limits.low - skip_low);
      writes += select_positions<clipped>(target, limits.high + skip_high, 0xFFFF);
    } else {
      writes += select_positions<clipped>(target, limits.low + skip_low, limits.high - skip_high);
    }
    state.pixel_writes += writes;
  }

  // The number of pixels written.
  template <bool clipped>
  std::uint64_t select_positions(const PixelTarget& target, std::int32_t first,
                                 std::int32_t last) const {
    if (first > last) return 0;
    std::uint64_t writes = 0;
    // Written out, so that each segment's mirror and direction are constants.
    (void)(select_in_segment<clipped, 0>(target, writes, first, last) &&
           select_in_segment<clipped, 1>(target, writes, first, last) &&
           select_in_segment<clipped, 2>(target, writes, first, last) &&
           select_in_segment<clipped, 3>(target, writes, first, last) &&
           select_in_segment<clipped, 4>(target, writes, first, last) &&
           select_in_segment<clipped, 5>(target, writes, first, last) &&
           select_in_segment<clipped, 6>(target, writes, first, last) &&
           select_in_segment<clipped, 7>(target, writes, first, last));
    return writes;
  }

  // False once the segment starts after the range: no later one meets it.
  template <bool clipped, std::size_t k>
  bool select_in_segment(const PixelTarget& target, std::uint64_t& writes, std::int32_t first,
                         std::int32_t last) const {
    constexpr OctantMirror mirror = octant_mirrors[mirrors_by_position[k]];
    constexpr bool forward = mirror.forward;
    const std::int32_t last_x = octant_.last_x();
    const std::int32_t base = mirror.base_multiple * r45_;
    const std::int32_t start = forward ? base : base - last_x;
    const std::int32_t end = forward ? base + last_x : base;
    if (end < first) return true;
    if (start > last) return false;
    const std::int32_t x_first = forward ? std::max(first - base, 0) : std::max(base - last, 0);
    const std::int32_t x_last =
        forward ? std::min(last - base, last_x) : std::min(base - first, last_x);
    writes += emit_run<clipped, mirror>(target, x_first, x_last);
    return true;
  }

  // A run's points, their y read from the radius's kept octant or, when it is
  // not kept, worked out at the first point and taken from the walk's own
  // steps after it. Returns the number of pixels written.
  template <bool clipped, OctantMirror mirror>
  std::uint64_t emit_run(const PixelTarget& target, std::int32_t x_first,
                         std::int32_t x_last) const {
    ColourIndex* const pixels = target.pixels;
    const ColourIndex colour = target.colour;
    const ClipWindow clip = target.clip;
    const std::int32_t xc = target.xc;
    const std::int32_t yc = target.yc;
    std::uint64_t writes = 0;
    const auto put = [&](std::int32_t x, std::int32_t y) {
      const Offset offset = mirrored(mirror, x, y);
      const std::int32_t px = xc + offset.dx;
      const std::int32_t py = yc + offset.dy;
      if (clipped && !clip.contains(px, py)) return;
      pixels[static_cast<std::size_t>(py * screen_width + px)] = colour;
      ++writes;
    };
    if (ys_ != nullptr) {
      for (std::int32_t x = x_first; x <= x_last; ++x) put(x, ys_[x]);
      return writes;
    }
    const FirstOctant octant = octant_;
    const std::int32_t y = octant.y_at(x_first);
    MidpointPoint point{x_first, y, static_cast<std::int32_t>(octant.decision_at(x_first, y))};
    put(point.x, point.y);
    while (point.x != x_last) {
      point.step();
      put(point.x, point.y);
    }
    return writes;
  }

  // The walk draws the line from the first point it emits at the position:
  // the smallest x, and among equal x the mirror emitted first.
  void radius_line_at(std::int32_t position) {
    std::int32_t best_x = std::numeric_limits<std::int32_t>::max();
    const OctantMirror* best_mirror = nullptr;
    for (const OctantMirror& mirror : octant_mirrors) {
      // position_of(mirror, x, r45) == position, solved for x.
      const std::int32_t base = mirror.base_multiple * r45_;
      const std::int32_t x = mirror.forward ? position - base : base - position;
      if (0 <= x && x <= octant_.last_x() && x < best_x) {
        best_x = x;
        best_mirror = &mirror;
      }
    }
    if (best_mirror == nullptr) return;
    const Offset offset = mirrored(*best_mirror, best_x, octant_.y_at(best_x));
    draw_radius_line(screen_, figure_.xc + offset.dx, figure_.yc + offset.dy, figure_.xc,
                     figure_.yc);
  }

  Screen& screen_;
  const ArcFigure& figure_;
  FirstOctant octant_;
  const std::uint16_t* ys_;  // the octant's y for every x, or nullptr
  std::int32_t r45_ = figure_.r45;
};

}  // namespace

void draw_direct(Screen& screen, const ArcFigure& figure, KeptOctant kept) {
  DirectArc(screen, figure, kept).run();
}

}  // namespace arcdemo::graphics
