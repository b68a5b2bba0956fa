#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/web/page_settings.h"

namespace arcdemo::platform::web {
namespace {

TEST(QueryValue, DecodesPercentEscapesByteForByteAndTakesTheFirst) {
  struct Case {
    const char* query;
    const char* name;
    std::optional<std::string> value;
  };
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
  EXPECT_EQ(none.window, WindowSettings{});
  EXPECT_TRUE(none.environment.empty());
  // An empty value is still the environment string: software arithmetic, no echo.
  EXPECT_EQ(page_settings("NO87=").environment, std::vector<std::string>{"NO87="});
}

TEST(PageSettings, UnusableValuesAreIgnoredWithOneWarningEach) {
  const PageSettings page = page_settings("scale=9&sweep_ms=-1&ARCDEMO_SCALE=2");
  EXPECT_EQ(page.window, WindowSettings{});
  ASSERT_EQ(page.warnings.size(), 2u);
  EXPECT_NE(page.warnings[0].find("\"9\""), std::string::npos);
  EXPECT_NE(page.warnings[1].find("\"-1\""), std::string::npos);
}

}  // namespace
}  // namespace arcdemo::platform::web
