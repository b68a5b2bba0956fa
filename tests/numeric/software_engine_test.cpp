// The software engine against the host's x87, operation by operation, under
// each rounding control: the result bits and the raised flags must agree.
//
// Each test draws its cases from a fixed seed. For a longer run by hand,
// ARCDEMO_DIFF_ITERATIONS sets the number of cases per operation and control
// word and ARCDEMO_DIFF_SEED another seed:
//   export ARCDEMO_DIFF_ITERATIONS=2000000 ARCDEMO_DIFF_SEED=7
//   ./numeric_test --gtest_filter='*Differential*'

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/engine.h"
#include "numeric/hardware_engine.h"
#include "numeric/software_engine.h"
#include "tests/numeric/operand_source.h"
#include "tests/support/result_bits.h"

namespace arcdemo::numeric {
namespace {

using testing::OperandPair;
using testing::OperandSource;

constexpr std::uint64_t default_cases = 40000;
// Mixed with the operation number and control word in seed_for, so a run without the environment
// variables draws the same cases each time.
constexpr std::uint64_t base_seed = 0x5EED'0F87'2024'0001;

// Unset and empty both give the fallback. Base 0 lets the text choose its own radix: "0x10" reads
// as 16, "010" as 8 and "10" as 10.
std::uint64_t from_environment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoull(text, nullptr, 0);
}

std::uint64_t case_count() { return from_environment("ARCDEMO_DIFF_ITERATIONS", default_cases); }

// What one engine did with one case: the result's bits and the flags.
struct Observation {
  arcdemo::tests::ResultBits value;
  // Left 0 by observed and filled in by compare_engines once the operation has run.
  unsigned flags = 0;
  // Compares flags as well as bits, so a correct result with a wrong flag counts as a mismatch.
  friend bool operator==(const Observation&, const Observation&) = default;
};

template <typename Value>
Observation observed(Value value) {
  return {arcdemo::tests::bits_of_result(value), 0};
}

// The width is a minimum: hex(0x1F, 4) gives "001F", and a value with more digits than asked is
// printed whole.
std::string hex(std::uint64_t value, int digits) {
  std::ostringstream out;
  out << std::hex << std::uppercase << std::setfill('0') << std::setw(digits) << value;
  return out.str();
}
// Sign and exponent, then significand, so 1.0 reads 3FFF:8000000000000000. Raw fields keep signed
// zeros, NaN payloads and unsupported formats distinguishable in a report.
std::string describe(Extended x) { return hex(x.sign_exponent, 4) + ":" + hex(x.significand, 16); }
std::string describe(const OperandPair& pair) {
  return describe(pair.first) + " , " + describe(pair.second);
}
// compare_engines picks the overload by the type its draw returns; a test with a new operand type
// needs its own describe.
std::string describe(std::uint64_t raw) { return hex(raw, 16); }
std::string describe(std::uint32_t raw) { return hex(raw, 8); }
std::string describe(std::int32_t value) { return std::to_string(value); }
std::string describe(const Observation& o) {
  return hex(o.value.high, 4) + ":" + hex(o.value.low, 16) + " flags " + hex(o.flags, 2);
}

// One control word under test: a rounding control and a precision control.
struct Control {
  Rounding rounding = Rounding::nearest;
  int precision = 64;  // significand bits: 24, 53 or 64

  // Replaces bits 8 and 9, the x87 precision field, whose codes are 0 for 24 bits, 2 for 53 and 3
  // for 64; code 1 is reserved. A precision of 53 thus puts 0x0200 there. The other bits come from
  // the run-time word, apart from the rounding set last.
  std::uint16_t word() const {
    const unsigned precision_field = precision == 24 ? 0u : precision == 53 ? 2u : 3u;
    const auto base =
        static_cast<std::uint16_t>((run_time_control_word & ~0x0300u) | (precision_field << 8));
    return with_rounding(base, rounding);
  }
  std::string name() const {
    // Indexed by the enumerator's value, so the order here must follow that of Rounding.
    constexpr const char* rounding_names[] = {"nearest", "down", "up", "toward_zero"};
    return std::string(rounding_names[static_cast<int>(rounding)]) + "_" +
           std::to_string(precision);
  }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Control's namespace.
void PrintTo(const Control& control, std::ostream* out) { *out << control.name(); }

class Differential : public ::testing::TestWithParam<Control> {
 protected:
  // Skipping returns at once and keeps the test body from running, so hardware_ stays null on such
  // a host and is not dereferenced. Both engines start from the same control word; otherwise
  // differences in rounding would show up as mismatches.
  void SetUp() override {
    if (!hardware_engine_available()) GTEST_SKIP() << "this host has no x87";
    hardware_ = make_hardware_engine();
    hardware_->reset(GetParam().word());
    software_->reset(GetParam().word());
  }

  // The shift lifts the operation number above the 16-bit control word: operation 3 contributes
  // 0x30000. Tests therefore draw different sequences from one base seed, provided each operation
  // keeps its own number.
  std::uint64_t seed_for(std::uint64_t operation) const {
    return from_environment("ARCDEMO_DIFF_SEED", base_seed) ^ (operation << 16) ^ GetParam().word();
  }

  // Runs `count` cases drawn by draw(source) through apply on both engines.
  template <typename Draw, typename Apply>
  void compare_engines(std::uint64_t operation, Draw draw, Apply apply) {
    OperandSource source(seed_for(operation));
    const std::uint64_t count = case_count();
    std::uint64_t mismatches = 0;
    std::string examples;
    for (std::uint64_t i = 0; i < count; ++i) {
      // Drawn once per case, so both engines get the identical operand.
      const auto input = draw(source);
      Observation expected = apply(*hardware_, input);
      // Flags are taken straight after the operation and before the comparison, so both engines
      // give theirs up in agreeing cases too.
      expected.flags = hardware_->take_flags();
      Observation actual = apply(*software_, input);
      actual.flags = software_->take_flags();
      if (expected == actual) continue;
      // Every mismatch is counted but only the first ten are described, which keeps the report
      // short when a whole class of operands disagrees.
      if (++mismatches <= 10) {
        examples += "  " + describe(input) + "  x87 " + describe(expected) + "  software " +
                    describe(actual) + "\n";
      }
    }
    EXPECT_EQ(mismatches, 0u) << "of " << count << " cases under control word "
                              << hex(GetParam().word(), 4) << ":\n"
                              << examples;
  }

  std::unique_ptr<Engine> hardware_;
  std::unique_ptr<Engine> software_ = make_software_engine();
};

// The first argument is the operation number for seed_for; renumbering a test changes the cases it
// draws.
TEST_P(Differential, Add) {
  compare_engines(
      1, [](OperandSource& s) { return s.for_sum(); },
      [](Engine& e, const OperandPair& p) { return observed(e.add(p.first, p.second)); });
}

// Shares the operand shapes of Add, but its own number gives it other pairs.
TEST_P(Differential, Subtract) {
  compare_engines(
      2, [](OperandSource& s) { return s.for_sum(); },
      [](Engine& e, const OperandPair& p) { return observed(e.subtract(p.first, p.second)); });
}

TEST_P(Differential, Multiply) {
  compare_engines(
      3, [](OperandSource& s) { return s.for_product(); },
      [](Engine& e, const OperandPair& p) { return observed(e.multiply(p.first, p.second)); });
}

TEST_P(Differential, Divide) {
  compare_engines(
      4, [](OperandSource& s) { return s.for_quotient(); },
      [](Engine& e, const OperandPair& p) { return observed(e.divide(p.first, p.second)); });
}

TEST_P(Differential, Compare) {
  compare_engines(
      5, [](OperandSource& s) { return s.for_comparison(); },
      [](Engine& e, const OperandPair& p) { return observed(e.compare(p.first, p.second)); });
}

// On the x87, precision control affects add, subtract, multiply, divide and square root. Running
// the remaining operations under 24 and 53 bits checks that the software engine leaves their
// results unreduced as well.
TEST_P(Differential, Negate) {
  compare_engines(
      6, [](OperandSource& s) { return s.any(); },
      [](Engine& e, Extended x) { return observed(e.negate(x)); });
}

TEST_P(Differential, RoundToIntegral) {
  compare_engines(
      7, [](OperandSource& s) { return s.near_integer(); },
      [](Engine& e, Extended x) { return observed(e.round_to_integral(x)); });
}

TEST_P(Differential, StoreSingle) {
  compare_engines(
      8, [](OperandSource& s) { return s.near_single(); },
      [](Engine& e, Extended x) { return observed(e.store_single(x)); });
}

TEST_P(Differential, StoreDouble) {
  compare_engines(
      9, [](OperandSource& s) { return s.near_double(); },
      [](Engine& e, Extended x) { return observed(e.store_double(x)); });
}

TEST_P(Differential, StoreInt16) {
  // The operands also reach past the integer range, where the flags matter as much as the stored
  // value. Widening to 64 bits gives both integer stores one result type, and the braces reject a
  // narrowing conversion.
  compare_engines(
      10, [](OperandSource& s) { return s.near_integer(); },
      [](Engine& e, Extended x) { return observed(std::int64_t{e.store_int16(x)}); });
}

TEST_P(Differential, StoreInt32) {
  compare_engines(
      11, [](OperandSource& s) { return s.near_integer(); },
      [](Engine& e, Extended x) { return observed(std::int64_t{e.store_int32(x)}); });
}

// Drawn as raw bits so that a report shows the exact pattern, such as 7F800001 for a signalling
// NaN.
TEST_P(Differential, Widen) {
  compare_engines(
      12, [](OperandSource& s) { return s.single_bits(); },
      [](Engine& e, std::uint32_t raw) { return observed(e.widen(single_from_bits(raw))); });
}

TEST_P(Differential, FromDouble) {
  compare_engines(
      13, [](OperandSource& s) { return s.double_bits(); },
      [](Engine& e, std::uint64_t raw) {
        // Reinterprets the pattern instead of converting the number: raw 1 becomes the smallest
        // subnormal, not 1.0.
        return observed(e.from_double(std::bit_cast<double>(raw)));
      });
}

TEST_P(Differential, FromInteger) {
  compare_engines(
      14, [](OperandSource& s) { return s.integer(); },
      [](Engine& e, std::int32_t value) { return observed(e.from_integer(value)); });
}

// Three precisions by four roundings make 12 controls. With 14 operations that is 168 tests, or
// 6,720,000 cases at the default count.
std::vector<Control> every_control() {
  std::vector<Control> controls;
  for (const int precision : {64, 53, 24}) {
    for (const Rounding rounding :
         {Rounding::nearest, Rounding::down, Rounding::up, Rounding::toward_zero}) {
      controls.push_back({rounding, precision});
    }
  }
  return controls;
}

INSTANTIATE_TEST_SUITE_P(EachControl, Differential, ::testing::ValuesIn(every_control()),
                         [](const ::testing::TestParamInfo<Control>& param) {
                           // Yields names such as nearest_64. GoogleTest needs them unique and
                           // made of letters, digits and underscores, which also makes a single
                           // control selectable by filter.
                           return param.param.name();
                         });

}  // namespace
}  // namespace arcdemo::numeric
