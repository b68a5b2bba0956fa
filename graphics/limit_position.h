#pragma once
// The two limits of an arc as perimeter positions. Besides the working
// precision (angle_to_position in arc.h) a limit can be computed in double
// precision, with the angle's sine or cosine taken from the run's cache,
// wherever that provably gives the same position.

#include <cstdint>
#include <optional>

#include "graphics/arc.h"
#include "graphics/arc_figure.h"
#include "graphics/arc_state.h"

namespace arcdemo::graphics {

// The octant of |angle| and the |sin| or |cos| that its position needs,
// computed as angle_to_position computes them.
AngleRatio angle_ratio_of(Single magnitude);

// A position in double precision: base +- r * ratio rounded to the nearest
// integer. nullopt when the sum lies within 2^-30 of a rounding edge or
// outside -32767..32767; the working precision decides those.
std::optional<std::uint16_t> position_in_double(const AngleRatio& angle, std::int32_t r,
                                                std::int32_t r45);

// angle_to_position without the unit, for an angle that cannot raise an error
// (finite, |angle| <= 2 pi) and a unit that rounds to nearest with the 64-bit
// significand. nullopt where the working precision has to decide.
std::optional<LimitPosition> angle_to_position_in_double(AngleRatioCache& cache, Single angle,
                                                         std::int32_t r, std::int32_t r45);

// The limits of one call from its angles: the start angle first, so that it
// raises its error before the end angle is looked at. in_double: try each
// angle in double precision first.
ArcLimits limits_for(Screen& screen, const ArcOptions& options, std::int32_t r, std::int32_t r45,
                     bool in_double);

}  // namespace arcdemo::graphics
