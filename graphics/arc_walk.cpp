#include "graphics/arc_walk.h"

#include "graphics/octant_mirrors.h"
#include "graphics/radius_line.h"

namespace arcdemo::graphics {

namespace {

// One call's walk: the mirrored points and their selection by position.
// Positions are 16-bit and wrap modulo 65536, so above radius 11584
// (8 * r45 > 65535) the arc's points are chosen by wrapped positions.
class ArcWalk {
 public:
  ArcWalk(Screen& screen, const ArcFigure& figure)
      : screen_(screen), figure_(figure), r45_(figure.r45) {}

  void run() {
    walk_first_octant(figure_.r, [this](std::int32_t x, std::int32_t y, std::int32_t) {
      emit_octant_points(x, y);
    });
  }

 private:
  void emit_octant_points(std::int32_t x, std::int32_t y) {
    const AxisScaling& scaling = figure_.scaling;
    const std::int32_t hx = scaling.horizontal(x);
    const std::int32_t hy = scaling.horizontal(y);
    const std::int32_t vx = scaling.vertical(x);
    const std::int32_t vy = scaling.vertical(y);
    for_each_mirror([&](auto i) {
      constexpr OctantMirror mirror = octant_mirrors[i];
      const Offset offset = mirrored(mirror, hx, hy, vx, vy);
      point(offset.dx, offset.dy, static_cast<std::uint16_t>(position_of(mirror, x, r45_)));
    });
  }

  void point(std::int32_t dx, std::int32_t dy, std::uint16_t position) {
    const std::int32_t px = figure_.xc + dx;
    const std::int32_t py = figure_.yc + dy;
    if (figure_.limits.any && !selected(position, px, py)) return;
    if (figure_.direct) {
      screen_.write_pixel(px, py);
    } else {
      screen_.set_pixel_clipped(px, py);
    }
  }

  bool selected(std::uint16_t p, std::int32_t px, std::int32_t py) {
    const ArcLimits& limits = figure_.limits;
    if (p == limits.low) return !limit_line(limits.line_wanted_low, line_drawn_low_, px, py);
    if (p < limits.low) return limits.wrapping;
    if (p == limits.high) return !limit_line(limits.line_wanted_high, line_drawn_high_, px, py);
    if (p < limits.high) return !limits.wrapping;
    return limits.wrapping;
  }

  // A limit whose radius line is wanted draws that line once, from the first
  // point at its position, in place of the point; every point at that
  // position is then passed over. Returns whether the point is passed over.
  bool limit_line(bool wanted, bool& drawn, std::int32_t px, std::int32_t py) {
    if (!wanted) return false;
    if (!drawn) {
      draw_radius_line(screen_, px, py, figure_.xc, figure_.yc);
      drawn = true;
    }
    return true;
  }

  Screen& screen_;
  const ArcFigure& figure_;
  std::int32_t r45_;
  bool line_drawn_low_ = false;
  bool line_drawn_high_ = false;
};

}  // namespace

void draw_arc_walk(Screen& screen, const ArcFigure& figure) { ArcWalk(screen, figure).run(); }

}  // namespace arcdemo::graphics
