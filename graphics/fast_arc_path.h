#pragma once
// The fast path of arc drawing, with what it keeps for the run: limits in
// double precision wherever they give the working precision's position, and
// the direct path for the figures it serves. draw_arc asks it first and
// leaves whatever it declines to the working precision and the walk; every
// answer it gives is the one they would give.

#include <cmath>
#include <cstdint>
#include <optional>

#include "graphics/arc_state.h"
#include "graphics/first_octant.h"
#include "graphics/limit_in_double.h"

namespace arcdemo::graphics {

class Screen;
struct ArcFigure;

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

  // Radius r's first octant: its last x, and its y for every x when they
  // are kept (nullptr when the store is full or r lies beyond it). Two
  // scalars rather than a FirstOctant, which would be put together on the
  // stack and read back whole on every arc.
  struct KeptOctant {
    std::int32_t last_x;
    const std::uint16_t* ys;
  };
  KeptOctant octant_of(std::int32_t r) {
    const std::int32_t last_x = last_x_.get(r, FirstOctant::last_x_of);
    return {last_x, octant_ys_.get(r, last_x, [r, last_x](std::uint16_t* ys) {
              FirstOctant(r, last_x).write_ys(ys);
            })};
  }

  // Draws the figure on the direct path (arc_direct.h), or declines it and
  // draws nothing.
  bool draw(Screen& screen, const ArcFigure& figure);

 private:
  AngleRatioCache angle_ratios_;
  LastXCache last_x_;
  OctantYCache octant_ys_;
};

}  // namespace arcdemo::graphics
