/*
 * Checks how the query string of a page becomes settings. query_value() is tested by itself for
 * finding and decoding one parameter; page_settings() is then checked for the window settings,
 * environment strings and warnings it produces. A parameter that is absent or unusable must leave
 * the default.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/web/page_settings.h"

namespace arcdemo::platform::web {
namespace {

// What a query that asks for nothing must give. It is compared as a whole, so a field that changes
// unasked fails too.
const WindowSettings period_pace{
    .scale = std::nullopt, .fullscreen = false, .sweep_ms = period_sweep_ms};

TEST(QueryValue, DecodesPercentEscapesByteForByteAndTakesTheFirst) {
  struct Case {
    const char* query;
    const char* name;
    std::optional<std::string> value;
  };
  // Names match whole and by case, after decoding: %4F is 'O', so N%4F87 is found as NO87. An
  // incomplete escape such as %4 stays as text. The value with a NUL inside needs its length, 3,
  // or the literal would end there.
  const std::vector<Case> cases{
      {"NO87=%20%20ok", "NO87", "  ok"},
      {"a=1&NO87=x+y&NO87=second", "NO87", "x y"},
      {"NO87", "NO87", ""},
      {"NO87=", "NO87", ""},
      {"no87=x", "NO87", std::nullopt},
      {"NO87X=1", "NO87", std::nullopt},
      {"", "NO87", std::nullopt},
      {"NO87=%FF%00%e9", "NO87", std::string("\xFF\0\xE9", 3)},
      {"NO87=100%&b=%4", "NO87", "100%"},
      {"b=%4", "b", "%4"},
      {"N%4F87=z", "NO87", "z"},
      {"&&sweep_ms=5&", "sweep_ms", "5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(query_value(c.query, c.name), c.value) << c.query;
  }
}

TEST(PageSettings, ParametersStandForTheEnvironment) {
  const PageSettings page = page_settings("?sweep_ms=500&scale=3&NO87=%20%20ok");
  EXPECT_EQ(page.window.sweep_ms, 500);
  EXPECT_EQ(page.window.scale, 3);
  EXPECT_FALSE(page.window.fullscreen);
  EXPECT_EQ(page.environment, std::vector<std::string>{"NO87=  ok"});
  EXPECT_TRUE(page.warnings.empty());

  const PageSettings none = page_settings("");
  EXPECT_EQ(none.window, period_pace);
  EXPECT_TRUE(none.environment.empty());
  // An empty value is still the environment string: software arithmetic, no echo.
  EXPECT_EQ(page_settings("NO87=").environment, std::vector<std::string>{"NO87="});
}

TEST(PageSettings, UnusableValuesAreIgnoredWithOneWarningEachNamingTheParameter) {
  // Two warnings for three parameters: the unknown ARCDEMO_SCALE is passed over silently.
  const PageSettings page = page_settings("scale=9&sweep_ms=-1&ARCDEMO_SCALE=2");
  EXPECT_EQ(page.window, period_pace);
  ASSERT_EQ(page.warnings.size(), 2u);
  EXPECT_NE(page.warnings[0].find("scale=\"9\""), std::string::npos) << page.warnings[0];
  EXPECT_NE(page.warnings[1].find("sweep_ms=\"-1\""), std::string::npos) << page.warnings[1];
  for (const auto& line : page.warnings) EXPECT_EQ(line.find("ARCDEMO_"), std::string::npos);
}

TEST(PageSettings, ThePaceIsThePeriodsUnlessAnotherIsChosen) {
  struct Case {
    std::string query;
    int sweep_ms;
    std::size_t warnings;
  };
  // The range is 0 to 60000, both ends included. An empty value counts as not given and brings no
  // warning.
  const std::vector<Case> cases{
      {"", period_sweep_ms, 0},
      {"sweep_ms=", period_sweep_ms, 0},
      {"sweep_ms=0", 0, 0},
      {"sweep_ms=40", 40, 0},
      {"sweep_ms=60000", 60000, 0},
      {"sweep_ms=60001", period_sweep_ms, 1},
      {"sweep_ms=2147483647", period_sweep_ms, 1},
      {"sweep_ms=soon", period_sweep_ms, 1},
  };
  for (const auto& c : cases) {
    const PageSettings page = page_settings(c.query);
    EXPECT_EQ(page.window.sweep_ms, c.sweep_ms) << c.query;
    EXPECT_EQ(page.warnings.size(), c.warnings) << c.query;
  }
}

TEST(PageSettings, No87EndsAtTheFirstNulAsAnEnvironmentStringDoes) {
  // The cut comes after decoding: %00 becomes a NUL, and "cd" behind it is dropped.
  EXPECT_EQ(page_settings("NO87=ab%00cd").environment, std::vector<std::string>{"NO87=ab"});
  EXPECT_EQ(page_settings("NO87=%00").environment, std::vector<std::string>{"NO87="});
}

}  // namespace
}  // namespace arcdemo::platform::web
