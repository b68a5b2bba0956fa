#include "graphics/arc_direct.h"

#include <array>
#include <cmath>
#include <limits>

namespace arcdemo::graphics {

namespace {

std::int64_t integer_sqrt(std::int64_t n) {
  auto s = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n)));
  while (s * s > n) --s;
  while ((s + 1) * (s + 1) <= n) ++s;
  return s;
}

// The eight mirror images of a first-octant point (x, y), in the order in
// which the walk emits them. Positions run forward from the octant's base
// (base + x) or backward (base - x); the base is a multiple of r45.
struct Mirror {
  std::int32_t base_multiple;
  bool forward;
};
constexpr std::array<Mirror, 8> mirrors{{
    {0, true},
    {2, true},
    {4, true},
    {6, true},
    {2, false},
    {4, false},
    {6, false},
    {8, false},
}};

struct Offset {
  std::int32_t dx;
  std::int32_t dy;
};

Offset mirrored(std::size_t mirror, std::int32_t x, std::int32_t y) {
  switch (mirror) {
    case 0:
      return {y, -x};
    case 1:
      return {-x, -y};
    case 2:
      return {-y, x};
    case 3:
      return {x, y};
    case 4:
      return {x, -y};
    case 5:
      return {-y, -x};
    case 6:
      return {-x, y};
    default:
      return {y, x};
  }
}

// Without wrapping every position base +- x lies in 0..8 * r45, so each
// mirror's selected points form one run of x per selected position range.
class DirectArc {
 public:
  DirectArc(Screen& screen, const ArcFigure& figure)
      : screen_(screen),
        figure_(figure),
        octant_(figure.r, screen.state().arcs.last_x.get(figure.r, FirstOctant::last_x_of)) {}

  void run() {
    const ArcLimits& limits = figure_.limits;
    // A wanted radius line takes the place of every point at its limit.
    const std::int32_t skip_low = limits.line_wanted_low ? 1 : 0;
    const std::int32_t skip_high = limits.line_wanted_high ? 1 : 0;
    if (limits.wrapping) {
      select_positions(0, limits.low - skip_low);
      select_positions(limits.high + skip_high, 0xFFFF);
    } else {
      select_positions(limits.low + skip_low, limits.high - skip_high);
    }
    // When low = high the walk meets the low rule first and draws that line
    // alone.
    if (limits.line_wanted_low) radius_line_at(limits.low);
    if (limits.line_wanted_high && limits.high != limits.low) radius_line_at(limits.high);
  }

 private:
  void select_positions(std::int32_t first, std::int32_t last) {
    if (first > last) return;
    for (std::size_t m = 0; m < mirrors.size(); ++m) {
      const std::int32_t base = mirrors[m].base_multiple * figure_.r45;
      std::int32_t x_first = mirrors[m].forward ? first - base : base - last;
      std::int32_t x_last = mirrors[m].forward ? last - base : base - first;
      if (x_first < 0) x_first = 0;
      if (x_last > octant_.last_x()) x_last = octant_.last_x();
      if (x_first <= x_last) emit_run(m, x_first, x_last);
    }
  }

  // From a known point the walk's own steps give the rest of the run.
  void emit_run(std::size_t mirror, std::int32_t x_first, std::int32_t x_last) {
    std::int32_t y = octant_.y_at(x_first);
    std::int64_t d = octant_.decision_at(x_first, y);
    for (std::int32_t x = x_first;; ++x) {
      put(mirrored(mirror, x, y));
      if (x == x_last) break;
      if (d >= 0) {
        d = d - 2 * y + 2;
        --y;
      }
      d = d + 2 * x + 3;
    }
  }

  void put(Offset offset) {
    const std::int32_t px = figure_.xc + offset.dx;
    const std::int32_t py = figure_.yc + offset.dy;
    if (figure_.direct) {
      screen_.write_pixel(px, py);
    } else {
      screen_.set_pixel_clipped(px, py);
    }
  }

  // The walk draws the line from the first point it emits at the position:
  // the smallest x, and among equal x the mirror emitted first.
  void radius_line_at(std::int32_t position) {
    std::int32_t best_x = std::numeric_limits<std::int32_t>::max();
    std::size_t best_mirror = 0;
    for (std::size_t m = 0; m < mirrors.size(); ++m) {
      const std::int32_t base = mirrors[m].base_multiple * figure_.r45;
      const std::int32_t x = mirrors[m].forward ? position - base : base - position;
      if (0 <= x && x <= octant_.last_x() && x < best_x) {
        best_x = x;
        best_mirror = m;
      }
    }
    if (best_x == std::numeric_limits<std::int32_t>::max()) return;
    const Offset offset = mirrored(best_mirror, best_x, octant_.y_at(best_x));
    draw_radius_line(screen_, figure_.xc + offset.dx, figure_.yc + offset.dy, figure_.xc,
                     figure_.yc);
  }

  Screen& screen_;
  const ArcFigure& figure_;
  FirstOctant octant_;
};

}  // namespace

std::int32_t FirstOctant::last_x_of(std::int32_t r) {
  const std::int64_t r_squared = std::int64_t{r} * r;
  const auto reaches_diagonal = [r_squared](std::int64_t x) { return 2 * x * x + x >= r_squared; };
  auto x = static_cast<std::int64_t>((std::sqrt(8.0 * static_cast<double>(r_squared) + 1.0) - 1.0) /
                                     4.0);
  while (x > 0 && reaches_diagonal(x - 1)) --x;
  while (!reaches_diagonal(x)) ++x;
  return static_cast<std::int32_t>(x);
}

std::int32_t FirstOctant::nearest_y(std::int32_t x) const {
  // round(sqrt(m)) = (isqrt(4m) + 1) / 2, as 4m is never an odd square.
  const std::int64_t m = r_squared_ - std::int64_t{x} * x;
  return static_cast<std::int32_t>((integer_sqrt(4 * m) + 1) / 2);
}

std::int32_t FirstOctant::y_at(std::int32_t x) const {
  if (x < last_x_ || x == 0) return nearest_y(x);
  const std::int32_t stepped = nearest_y(x - 1) - 1;
  const std::int32_t nearest = nearest_y(x);
  return nearest > stepped ? nearest : stepped;
}

void draw_arc_direct(Screen& screen, const ArcFigure& figure) { DirectArc(screen, figure).run(); }

}  // namespace arcdemo::graphics
