// The 128-bit integer that stands in for unsigned __int128 on 32-bit
// processors, against the built-in type where the compiler has one.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "numeric/wide_integer.h"

namespace arcdemo::numeric::soft {
namespace {

#ifdef __SIZEOF_INT128__

// __extension__ keeps a pedantic build from complaining about a type outside the standard.
__extension__ typedef unsigned __int128 Builtin;

Builtin builtin_of(std::uint64_t high, std::uint64_t low) { return (Builtin{high} << 64) | low; }
WideInteger wide_of(std::uint64_t high, std::uint64_t low) {
  return (WideInteger{high} << 64) | WideInteger{low};
}
// Compares the two halves apart, so a failure shows which half is wrong. It also puts the shift by
// 64 and the narrowing of WideInteger to 64 bits under test.
void expect_same(WideInteger wide, Builtin builtin, const char* operation) {
  EXPECT_EQ(static_cast<std::uint64_t>(wide >> 64), static_cast<std::uint64_t>(builtin >> 64))
      << operation;
  EXPECT_EQ(static_cast<std::uint64_t>(wide), static_cast<std::uint64_t>(builtin)) << operation;
}

// Halves drawn to reach carries, borrows and the edges: zero, all ones,
// single bits and random bits.
std::vector<std::uint64_t> halves() {
  std::vector<std::uint64_t> values = {0,
                                       1,
                                       2,
                                       0xFFFFFFFFu,
                                       0x100000000u,
                                       ~std::uint64_t{0},
                                       std::uint64_t{1} << 63,
                                       (std::uint64_t{1} << 63) - 1};
  std::mt19937_64 random(128);
  // The second draw shifts by 0 to 63 places, so the lengths of the values vary instead of nearly
  // all filling 64 bits.
  for (int i = 0; i < 24; ++i) values.push_back(random() >> (random() % 64));
  return values;
}

TEST(WideInteger, ComputesAsTheBuiltInType) {
  const std::vector<std::uint64_t> values = halves();
  std::mt19937_64 random(7);
  // EXPECT does not end the test, so the loop stops itself after the first round with a failure
  // instead of repeating it thousands of times.
  for (int i = 0; i < 20000 && !::testing::Test::HasFailure(); ++i) {
    const std::uint64_t parts[4] = {
        values[random() % values.size()], values[random() % values.size()],
        values[random() % values.size()], values[random() % values.size()]};
    const WideInteger a = wide_of(parts[0], parts[1]);
    const WideInteger b = wide_of(parts[2], parts[3]);
    const Builtin x = builtin_of(parts[0], parts[1]);
    const Builtin y = builtin_of(parts[2], parts[3]);
    // Kept within 0..127, because a shift by the full width is undefined for the built-in type.
    const int shift = static_cast<int>(random() % 128);
    expect_same(a + b, x + y, "+");
    expect_same(a - b, x - y, "-");
    expect_same(a * b, x * y, "*");
    expect_same(a | b, x | y, "|");
    expect_same(a & b, x & y, "&");
    expect_same(a << shift, x << shift, "<<");
    expect_same(a >> shift, x >> shift, ">>");
    EXPECT_EQ(a == b, x == y);
    EXPECT_EQ(a < b, x < y);
    EXPECT_EQ(a > b, x > y);
    // Division by zero is undefined for the built-in type, so such pairs skip it.
    if (y != 0) {
      expect_same(a / b, x / y, "/");
      expect_same(a % b, x % y, "%");
    }
    // The software engine divides by a 64-bit significand.
    if (parts[3] != 0) {
      // Takes the low half of b alone, so the divisor's high half is zero.
      expect_same(a / WideInteger{parts[3]}, x / parts[3], "/ 64 bits");
      expect_same(a % WideInteger{parts[3]}, x % parts[3], "% 64 bits");
    }
  }
}

#else

// Keeps the name, so the test is reported as skipped rather than absent.
TEST(WideInteger, ComputesAsTheBuiltInType) {
  GTEST_SKIP() << "this compiler has no unsigned __int128 to compare with";
}

#endif

}  // namespace
}  // namespace arcdemo::numeric::soft
