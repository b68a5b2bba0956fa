// The Single operations of Numbers against the compositions of primitive
// operations that define them: the same bits and the same error, on both
// engines, under the run-time control word and under others, where the
// shortcuts must decline.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

#include "numeric/hardware_engine.h"
#include "numeric/numbers.h"
#include "numeric/software_engine.h"
#include "tests/graphics/two_screens.h"
#include "tests/support/result_bits.h"

namespace arcdemo::tests {
namespace {

using numeric::Rounding;
using numeric::Single;

// Specials, edges of Single's range, halfway sums, the scene's values and a
// fixed-seed sweep of bit patterns.
std::vector<Single> operands() {
  constexpr Single inf = std::numeric_limits<Single>::infinity();
  std::vector<Single> pool = {0.0F,
                              -0.0F,
                              1.0F,
                              -1.0F,
                              0.5F,
                              1.5F,
                              2.5F,
                              -2.5F,
                              100.0F,
                              200.0F,
                              300.0F,
                              15.0F,
                              640.0F,
                              numeric::single_from_bits(0x3C23D70A),  // 0.01
                              numeric::single_from_bits(0x40C8F5C3),  // 6.28
                              16777216.0F,                            // 2^24: +1 is halfway
                              16777217.0F / 2.0F,
                              0x1p-24F,
                              0x1.000002p0F,  // 1 + ulp
                              0x1p100F,
                              0x1p-100F,
                              std::numeric_limits<Single>::max(),
                              -std::numeric_limits<Single>::max(),
                              std::numeric_limits<Single>::min(),
                              std::numeric_limits<Single>::denorm_min(),
                              -std::numeric_limits<Single>::denorm_min(),
                              inf,
                              -inf,
                              std::numeric_limits<Single>::quiet_NaN(),
                              -std::numeric_limits<Single>::quiet_NaN(),
                              std::numeric_limits<Single>::signaling_NaN()};
  Draws draws(2027);
  for (int i = 0; i < 40; ++i) {
    pool.push_back(
        numeric::single_from_bits(static_cast<std::uint32_t>(draws.between(0, 0xFFFFFFFF))));
    // Near the scene's magnitudes, with every fraction length.
    const double magnitude =
        std::ldexp(draws.uniform() + 1.0, static_cast<int>(draws.between(-8, 9)));
    pool.push_back(static_cast<Single>(draws.chance(0.5) ? magnitude : -magnitude));
    // Random values in [0, 1) as the generator draws them: multiples of 2^-24.
    pool.push_back(static_cast<Single>(draws.between(0, 0xFFFFFF)) * 0x1p-24F);
  }
  return pool;
}

struct EngineCase {
  const char* name;
  std::function<std::unique_ptr<numeric::Engine>()> make;
};
void PrintTo(const EngineCase& engine_case, std::ostream* out) { *out << engine_case.name; }

class SingleOperations : public ::testing::TestWithParam<EngineCase> {
 protected:
  SingleOperations() { numbers.reset_arithmetic(); }

  // Each operation against its composition, over every pair (and, for the
  // three-operand one, every pair with each of a few addends).
  void expect_compositions_for_every_operand() {
    const std::vector<Single> pool = operands();
    const Single addends[] = {1.0F,     100.0F, -0.0F,
                              0x1p-30F, 3e38F,  std::numeric_limits<Single>::quiet_NaN()};
    auto& n = numbers;
    for (const Single a : pool) {
      expect_same("negated", a, 0, 0, outcome_of([&] { return n.negated(a); }),
                  outcome_of([&] { return n.store(n.negate(n.widen(a))); }));
      for (const Single b : pool) {
        expect_same("sum", a, b, 0, outcome_of([&] { return n.sum(a, b); }),
                    outcome_of([&] { return n.store(n.add(n.widen(a), n.widen(b))); }));
        expect_same("greater", a, b, 0, outcome_of([&] { return n.greater(a, b); }),
                    outcome_of([&] { return n.greater(n.widen(a), n.widen(b)); }));
        expect_same("less", a, b, 0, outcome_of([&] { return n.less(a, b); }),
                    outcome_of([&] { return n.less(n.widen(a), n.widen(b)); }));
        for (const Single c : addends) {
          expect_same("floor_scaled_plus", a, b, c,
                      outcome_of([&] { return n.floor_scaled_plus(a, b, c); }), outcome_of([&] {
                        return n.store(
                            n.add(n.floor_value(n.multiply(n.widen(a), n.widen(b))), n.widen(c)));
                      }));
        }
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }

  void expect_same(const char* operation, Single a, Single b, Single c, const Outcome& composite,
                   const Outcome& composition) {
    ASSERT_EQ(composite, composition)
        << operation << " of " << std::hexfloat << a << ", " << b << ", " << c << " on "
        << GetParam().name << " under control word " << std::hex << engine->control_word();
  }

  void SetUp() override {
    if (!engine) GTEST_SKIP() << GetParam().name << ": this host has no x87";
  }

  std::unique_ptr<numeric::Engine> engine = GetParam().make();
  // Never computes: a case whose engine this host lacks is skipped.
  std::unique_ptr<numeric::Engine> stand_in = engine ? nullptr : numeric::make_software_engine();
  ThrowingErrorSink errors;
  numeric::Numbers numbers{engine ? *engine : *stand_in, errors};
};

constexpr std::uint16_t control_words[] = {
    numeric::run_time_control_word,
    numeric::with_rounding(numeric::run_time_control_word, Rounding::down),
    numeric::with_rounding(numeric::run_time_control_word, Rounding::up),
    static_cast<std::uint16_t>(numeric::run_time_control_word & ~0x0100u),  // 53 bits
    static_cast<std::uint16_t>(numeric::run_time_control_word & ~0x0300u),  // 24 bits
    std::uint16_t{0x137F},  // every exception masked
};

TEST_P(SingleOperations, EqualTheirCompositionsUnderEveryControlWord) {
  for (const std::uint16_t control_word : control_words) {
    numbers.set_control_word(control_word);
    expect_compositions_for_every_operand();
    if (HasFatalFailure()) return;
  }
}

// A draw's floor in integers against floor_scaled_plus of the drawn value,
// composed of primitives: same bits, same error, same generator state, for
// seeds at the ends and a sweep between, and scales and addends on both
// sides of the integers' bounds.
TEST_P(SingleOperations, DrawnFloorsEqualTheirCompositions) {
  std::vector<std::uint32_t> seeds = {0, 1, 0x7FFFFF, 0x800000, 0xFFFFFE, 0xFFFFFF};
  Draws draws(2026);
  for (int i = 0; i < 300; ++i)
    seeds.push_back(static_cast<std::uint32_t>(draws.between(0, 0xFFFFFF)));
  const std::int32_t scales[] = {1, 15, 200, 480, 640, 0x10000, 0x10001, 0, -3};
  const std::int32_t addends[] = {0, 1, 100, -100, 0x10000, -0x10000, 0x10001, -0x7FFFFF};
  auto& n = numbers;
  for (const std::uint16_t control_word : control_words) {
    n.set_control_word(control_word);
    for (const std::uint32_t seed : seeds) {
      for (const std::int32_t scale : scales) {
        for (const std::int32_t addend : addends) {
          numeric::RandomState shortcut{seed, 7};
          numeric::RandomState composed{seed, 7};
          const Outcome got = outcome_of(
              [&] { return n.floor_scaled_plus_of_next_random(shortcut, scale, addend); });
          const Outcome want = outcome_of([&] {
            const Single value = numeric::next_random(composed);
            return n.store(n.add(n.floor_value(n.multiply(n.widen(value), n.from_integer(scale))),
                                 n.from_integer(addend)));
          });
          ASSERT_EQ(got, want) << "seed " << seed << " scale " << scale << " addend " << addend
                               << " under control word " << std::hex << control_word;
          ASSERT_EQ(shortcut.random_seed, composed.random_seed);
          ASSERT_EQ(shortcut.values_drawn, composed.values_drawn);
        }
      }
    }
  }
}

// The cases whose answers differ between the shortcut and a wrong shortcut:
// a halfway store, a sum double cannot hold, an overflow, and rounding that
// the control word changes.
TEST_P(SingleOperations, KnownResultsAndErrors) {
  EXPECT_EQ(numbers.sum(16777216.0F, 1.0F), 16777216.0F);          // halfway: to even
  EXPECT_EQ(numbers.sum(16777218.0F, 1.0F), 16777220.0F);          // halfway: to even, up
  EXPECT_EQ(numbers.sum(1.0F, 0x1p-60F), 1.0F);                    // beyond double's 53 bits
  EXPECT_EQ(numbers.sum(1.0F, -0x1p-60F), 1.0F);                   // held by the unit, then rounded
  EXPECT_EQ(numbers.sum(1.0F, 0x1p-24F), 1.0F);                    // halfway below 1 + ulp: to even
  EXPECT_EQ(numbers.sum(1.0F, 0x1.000002p-24F), 0x1.000002p0F);    // just above halfway
  EXPECT_EQ(numbers.sum(0x1.000002p0F, 0x1p-24F), 0x1.000004p0F);  // halfway: to even, up
  EXPECT_EQ(numbers.floor_scaled_plus(0.5F, 3.0F, 0x1p-24F), 1.0F);  // 1 + 2^-24: halfway, to even
  EXPECT_EQ(numeric::bits_of(numbers.sum(-0.0F, -0.0F)), 0x80000000u);
  EXPECT_EQ(numeric::bits_of(numbers.sum(1.0F, -1.0F)), 0u);
  EXPECT_EQ(numbers.floor_scaled_plus(0.99999994F, 200.0F, 100.0F), 299.0F);
  EXPECT_EQ(numbers.floor_scaled_plus(-0.5F, 3.0F, 0.0F), -2.0F);
  EXPECT_EQ(numeric::bits_of(numbers.negated(0.0F)), 0x80000000u);
  EXPECT_EQ(outcome_of([&] { return numbers.sum(3e38F, 3e38F); }).error, numeric::error::overflow);
  EXPECT_EQ(outcome_of([&] {
              return numbers.greater(std::numeric_limits<Single>::quiet_NaN(), 1.0F);
            }).error,
            numeric::error::overflow);

  numbers.set_control_word(numeric::with_rounding(numeric::run_time_control_word, Rounding::down));
  EXPECT_EQ(numbers.sum(1.0F, -0x1p-60F), 0x1.fffffep-1F);
  EXPECT_EQ(numbers.sum(1.0F, 0x1p-30F), 1.0F);
  EXPECT_EQ(numeric::bits_of(numbers.sum(1.0F, -1.0F)), 0x80000000u);  // exact zero is -0
  numbers.set_control_word(numeric::with_rounding(numeric::run_time_control_word, Rounding::up));
  EXPECT_EQ(numbers.sum(1.0F, 0x1p-30F), 0x1.000002p0F);
}

INSTANTIATE_TEST_SUITE_P(
    BothEngines, SingleOperations,
    ::testing::Values(EngineCase{"hardware", [] { return numeric::make_hardware_engine(); }},
                      EngineCase{"software", [] { return numeric::make_software_engine(); }}),
    [](const ::testing::TestParamInfo<EngineCase>& engine_case) {
      return std::string(engine_case.param.name);
    });

}  // namespace
}  // namespace arcdemo::tests
