#pragma once
// The two limits of an arc as perimeter positions: each angle through the
// fast path when one is given (fast_path/fast_arc_path.h), else or when it
// declines through the working precision (angle_to_position). Either way an
// angle's sine or cosine is evaluated at most once per call.

#include <cstdint>

#include "graphics/angle_ratio.h"
#include "graphics/arc.h"
#include "graphics/arc_figure.h"
#include "graphics/fast_path/fast_arc_path.h"

namespace arcdemo::graphics {

// The perimeter position of an angle on a circle of radius r, in the working
// precision; errors 5 and 6.
LimitPosition angle_to_position(Screen& screen, Single angle, std::int32_t r, std::int32_t r45);
// The same, taking the angle's ratio from known when it is given and fits
// the octant that the working precision finds.
LimitPosition angle_to_position(Screen& screen, Single angle, std::int32_t r, std::int32_t r45,
                                const AngleRatio* known);

// The limits that stand for an absent angle: no start is the start of the
// perimeter, no end its end, neither with a radius line.
inline constexpr LimitPosition perimeter_start{0, false};
inline constexpr LimitPosition perimeter_end{0xFFFF, false};

// The limits of an arc from its start and its end. Written in place: a
// returned ArcLimits is assembled byte by byte on the stack and read back
// whole, a stall on every arc.
inline void set_limits(ArcLimits& limits, LimitPosition start, LimitPosition end) {
  limits = {};
  limits.any = true;
  if (end.position >= start.position) {
    limits.low = start.position;
    limits.line_wanted_low = start.radius_line;
    limits.high = end.position;
    limits.line_wanted_high = end.radius_line;
  } else {
    // The requests change places with the limits; two stay two.
    limits.low = end.position;
    limits.line_wanted_low = end.radius_line;
    limits.high = start.position;
    limits.line_wanted_high = start.radius_line;
    limits.wrapping = true;
  }
  if (limits.low == limits.high && (limits.line_wanted_low || limits.line_wanted_high)) {
    limits.line_wanted_low = true;
    limits.line_wanted_high = true;
  }
}

// One limit angle: through fast first when it is given.
inline LimitPosition limit_of(Screen& screen, FastArcPath* fast, Single angle, std::int32_t r,
                              std::int32_t r45) {
  if (fast != nullptr) {
    const FastArcPath::LimitAttempt attempt =
        fast->limit_in_double(angle, r, r45, screen.state().arcs.sines_and_cosines);
    if (attempt.decided) [[likely]]
      return attempt.limit;
    return angle_to_position(screen, angle, r, r45, fast->ratio_found(angle));
  }
  return angle_to_position(screen, angle, r, r45, nullptr);
}

// The limits of one call from its angles. The start angle is taken first,
// so that it raises its error before the end angle is looked at.
inline void find_limits(ArcLimits& limits, Screen& screen, FastArcPath* fast,
                        const ArcOptions& options, std::int32_t r, std::int32_t r45) {
  if (!options.start_angle && !options.end_angle) {
    limits = {};
    return;
  }
  const LimitPosition start =
      options.start_angle ? limit_of(screen, fast, *options.start_angle, r, r45) : perimeter_start;
  const LimitPosition end =
      options.end_angle ? limit_of(screen, fast, *options.end_angle, r, r45) : perimeter_end;
  set_limits(limits, start, end);
}

}  // namespace arcdemo::graphics
