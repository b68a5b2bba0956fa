#pragma once
// The Single operations of a sweep, in one of two forms. Checked: each
// through Numbers, which decides case by case whether the host's float
// operation gives the unit's result. Proven: the host's float operations
// straight away, for a sweep that begins as proven_sweep asks; there they
// give what Numbers gives, without the case-by-case tests.

#include <cmath>

#include "numeric/numbers.h"
#include "scene/scene.h"

namespace arcdemo::scene {

inline constexpr Single angle_step = numeric::single_from_bits(0x3C23D70A);   // 0.01
inline constexpr Single angle_limit = numeric::single_from_bits(0x40C8F5C3);  // 6.28

struct CheckedOperations {
  numeric::Numbers& n;
  Single sum(Single a, Single b) { return n.sum(a, b); }
  bool greater(Single a, Single b) { return n.greater(a, b); }
  bool less(Single a, Single b) { return n.less(a, b); }
  Single negated(Single a) { return n.negated(a); }
};

struct ProvenOperations {
  static Single sum(Single a, Single b) { return a + b; }
  static bool greater(Single a, Single b) { return a > b; }
  static bool less(Single a, Single b) { return a < b; }
  static Single negated(Single a) { return -a; }
};

// Whole numbers this small stay whole, exact and below 2^24 through the 628
// steps of a sweep, each step at most the largest step.
inline constexpr Single largest_proven_centre = 0x1p20F;
inline constexpr Single largest_proven_step = 0x1p10F;

inline bool whole_and_within(Single value, Single bound) {
  return std::fabs(value) <= bound && std::trunc(value) == value;
}

// Whether a sweep may take ProvenOperations: the unit rounds to nearest with
// the 64-bit significand (nothing a sweep calls changes that) and the centre
// and the steps are small whole numbers. Then every centre stays a whole
// number (a reset sets one), each sum of two is exact and zero or normal,
// every angle and end angle is a sum of two positive Singles below 7, normal,
// and no comparison meets a NaN. The generator's draws are Numbers' own
// either way.
inline bool proven_sweep(const numeric::Numbers& numbers, const SceneVariables& v) {
  return numbers.rounds_to_nearest_extended() &&
         whole_and_within(v.centre_x, largest_proven_centre) &&
         whole_and_within(v.centre_y, largest_proven_centre) &&
         whole_and_within(v.step_x, largest_proven_step) &&
         whole_and_within(v.step_y, largest_proven_step);
}

}  // namespace arcdemo::scene
