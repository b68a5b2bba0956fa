#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/web/text_screen.h"

namespace arcdemo::platform::web {
namespace {

std::vector<std::string> rows_of(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  if (!screen.empty() && screen.back() == '\n') rows.emplace_back();
  return rows;
}

TEST(TextScreen, ShowsTheErrorReportAsTheConsoleWould) {
  const std::string report =
      "\r\nIllegal function call in module ARCDEMO  at address 1C5A:0017\r\n";
  const auto rows = rows_of(text_screen_rows(report, 255));
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1], "Illegal function call in module ARCDEMO  at address 1C5A:0017");
  EXPECT_EQ(rows[2], "Exit status 255");
  for (std::size_t r = 3; r < rows.size(); ++r) EXPECT_EQ(rows[r], "") << r;
}

TEST(TextScreen, ControlBytesMoveTheCursor) {
  struct Case {
    std::string output;
    std::string first_row;
  };
  const std::vector<Case> cases{
      {"abc\rX", "Xbc"}, {"abc\bX", "abX"},     {"\bX", "X"},
      {"a\aX", "aX"},    {"a\tX", "a       X"}, {"ok", "ok"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rows_of(text_screen_rows(c.output))[0], c.first_row) << c.output;
  }
}

TEST(TextScreen, WrapsAtColumn80AndScrollsAtRow30) {
  const std::string line(80, 'x');
  auto rows = rows_of(text_screen_rows(line + "y"));
  EXPECT_EQ(rows[0], line);
  EXPECT_EQ(rows[1], "y");
  // The cursor is on the next row already: CR LF after a full line leaves
  // an empty row, and the status goes below that.
  rows = rows_of(text_screen_rows(line + "\r\nz", 0));
  EXPECT_EQ(rows[0], line);
  EXPECT_EQ(rows[1], "");
  EXPECT_EQ(rows[2], "z");
  EXPECT_EQ(rows[3], "Exit status 0");
  EXPECT_EQ(rows_of(text_screen_rows(line, 0))[1], "Exit status 0");

  std::string many;
  for (int i = 0; i < 35; ++i) many += "line " + std::to_string(i) + "\r\n";
  rows = rows_of(text_screen_rows(many, 0));
  ASSERT_EQ(rows.size(), 30u);
  // 35 lines, then the status on the cursor's row: the first 6 are gone.
  EXPECT_EQ(rows[0], "line 6");
  EXPECT_EQ(rows[28], "line 34");
  EXPECT_EQ(rows[29], "Exit status 0");
}

TEST(TextScreen, StatusGoesOnTheRowAfterAnUnfinishedLine) {
  EXPECT_EQ(rows_of(text_screen_rows("ok", 0))[1], "Exit status 0");
  EXPECT_EQ(rows_of(text_screen_rows("", 0))[0], "Exit status 0");
}

TEST(TextScreen, BytesShowAsCodePage437Characters) {
  EXPECT_EQ(rows_of(text_screen_rows("\x01\x7F"))[0], "\u263A\u2302");
  EXPECT_EQ(rows_of(text_screen_rows(std::string("\0x", 2)))[0], " x");
  // The upper half as the key module places it, each byte its own glyph
  // rather than a look-alike that shares it (beta, micro, ohm).
  EXPECT_EQ(rows_of(text_screen_rows("\x80\x82\xB0\xC9\xE1\xE6\xEA\xFE"))[0],
            "\u00C7\u00E9\u2591\u2554\u00DF\u00B5\u03A9\u25A0");
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string row = rows_of(text_screen_rows(std::string(1, static_cast<char>(byte))))[0];
    EXPECT_NE(row, "\uFFFD") << byte;
  }
}

}  // namespace
}  // namespace arcdemo::platform::web
