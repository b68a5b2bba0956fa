#pragma once
// The pseudo-random generator: a 24-bit linear congruential sequence that is
// never seeded, so every run draws the same values.

#include <cstdint>

#include "numeric/single.h"

namespace arcdemo::numeric {

constexpr std::uint32_t initial_random_seed = 0x050000;

struct RandomState {
  std::uint32_t random_seed = initial_random_seed;
  std::uint64_t values_drawn = 0;
};

// Advances the seed one step and returns seed / 2^24, a value in [0, 1).
inline Single next_random(RandomState& state) {
  constexpr std::uint32_t multiplier = 0xFD43FD;
  constexpr std::uint32_t addend = 0xC39EC3;
  state.random_seed = (state.random_seed * multiplier + addend) & 0xFFFFFFu;
  ++state.values_drawn;
  return static_cast<Single>(state.random_seed) / 16777216.0F;
}

}  // namespace arcdemo::numeric
