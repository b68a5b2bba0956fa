/*
 * Steps a random generator with a 24-bit seed and checks the seed and the value after each draw.
 * One test pins the first eight draws bit for bit, the other takes 2^24 draws to prove the full
 * period. Both start from a default RandomState, which next_random advances in place.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "numeric/random.h"

namespace arcdemo::numeric {
namespace {

TEST(RandomGenerator, FirstValuesFromTheInitialSeed) {
  struct Step {
    std::uint32_t seed;
    std::uint32_t value_bits;
  };
  // Each value is the seed over 2^24. 0x4A20C4 is below one half, so its significand moves up one
  // bit to 0x944188.
  constexpr std::array<Step, 8> expected{{{0xB49EC3, 0x3F349EC3},
                                          {0x888E7A, 0x3F088E7A},
                                          {0x945B55, 0x3F145B55},
                                          {0x4A20C4, 0x3E944188},
                                          {0x4D4C77, 0x3E9A98EE},
                                          {0xC6555E, 0x3F46555E},
                                          {0x0396A9, 0x3C65AA40},
                                          {0xC2BEC8, 0x3F42BEC8}}};
  RandomState state;
  for (const Step& step : expected) {
    const Single value = next_random(state);
    EXPECT_EQ(state.random_seed, step.seed);
    EXPECT_EQ(bits_of(value), step.value_bits);
  }
  EXPECT_EQ(state.values_drawn, 8u);
}

TEST(RandomGenerator, FullPeriodVisitsEveryValueOnceAndReturnsToTheStart) {
  RandomState state;
  std::vector<bool> seen(1u << 24);
  Single smallest = 1.0F;
  Single largest = 0.0F;
  for (std::uint32_t step = 0; step < (1u << 24); ++step) {
    const Single value = next_random(state);
    ASSERT_FALSE(seen[state.random_seed]) << "seed repeated at step " << step;
    seen[state.random_seed] = true;
    smallest = std::min(smallest, value);
    largest = std::max(largest, value);
  }
  // After 2^24 distinct seeds, only the initial one closes the cycle.
  EXPECT_EQ(state.random_seed, initial_random_seed);
  EXPECT_EQ(smallest, 0.0F);
  EXPECT_EQ(bits_of(largest), bits_of(16777215.0F / 16777216.0F));
}

}  // namespace
}  // namespace arcdemo::numeric
