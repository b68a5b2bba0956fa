#pragma once
// The fast path of arc drawing, with what it keeps for the run: limits in
// double precision wherever they give the working precision's position, and
// the direct path for the figures it serves. draw_arc asks it first and
// leaves whatever it declines to the working precision and the walk; every
// answer it gives is the one they would give.

#include <cmath>
#include <cstdint>
#include <optional>

#include "graphics/angle_ratio.h"
#include "graphics/arc_figure.h"
#include "graphics/fast_path/angle_ratio_cache.h"
#include "graphics/fast_path/arc_direct.h"
#include "graphics/fast_path/limit_in_double.h"
#include "graphics/fast_path/octant_caches.h"
#include "graphics/first_octant.h"

namespace arcdemo::graphics {

class FastArcPath {
 public:
  // A limit angle tried in double precision: decided, or left to the
  // working precision.
  struct LimitAttempt {
    LimitPosition limit;
    bool decided = false;
  };

  // Touches nothing but the angle cache and the count of sines and cosines.
  LimitAttempt limit_in_double(Single angle, std::int32_t r, std::int32_t r45,
                               std::uint64_t& sines_and_cosines) {
    const Single magnitude = std::fabs(angle);
    if (!(magnitude <= largest_angle)) return {};
    const AngleRatio& ratio = angle_ratios_.get(
        numeric::bits_of(magnitude), [&] { return angle_ratio_of(magnitude, sines_and_cosines); });
    const std::optional<std::uint16_t> position = position_in_double(ratio, r, r45);
    if (!position) return {};
    return {{*position, angle < 0.0F}, true};
  }

  // The octant and ratio that limit_in_double found for an angle, for the
  // working precision to take instead of evaluating them again; nullptr
  // for a NaN or a magnitude above 2 pi, which raise their errors there.
  const AngleRatio* ratio_found(Single angle) {
    const Single magnitude = std::fabs(angle);
    if (!(magnitude <= largest_angle)) return nullptr;
    return angle_ratios_.find(numeric::bits_of(magnitude));
  }

  // Radius r's first octant, kept once worked out.
  KeptOctant octant_of(std::int32_t r) {
    const std::int32_t last_x = last_x_.get(r, FirstOctant::last_x_of);
    return {last_x, octant_ys_.get(r, last_x, [r, last_x](std::uint16_t* ys) {
              FirstOctant(r, last_x).write_ys(ys);
            })};
  }

  // Draws the figure on the direct path, or declines it and draws nothing.
  // Inline in draw_arc, so that the figure's values stay in registers.
  [[gnu::always_inline]] bool draw(Screen& screen, const ArcFigure& figure) {
    if (!direct_path_applies(figure)) return false;
    draw_direct(screen, figure, octant_of(figure.r));
    return true;
  }

 private:
  AngleRatioCache angle_ratios_;
  LastXCache last_x_;
  OctantYCache octant_ys_;
};

}  // namespace arcdemo::graphics
