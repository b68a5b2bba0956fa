#pragma once
// The page's text screen: 80 columns by 30 rows, as the PC's console shows
// what a program writes. Carriage return goes to the start of the row, line
// feed to the next row, backspace one column back, bell shows nothing, tab
// goes to the next multiple of 8 columns; every other byte is its code page
// 437 character; the cursor goes to the next row as soon as the last
// column is written. A full last row scrolls the screen up. A pure function, so
// the screen can be checked without a page.

#include <optional>
#include <string>
#include <string_view>

namespace arcdemo::platform::web {

constexpr int text_columns = 80;
constexpr int text_rows = 30;

// The screen after `output` was written from the top-left corner, and after
// it, when the run has ended, a line with the exit status on the row below
// the cursor's. UTF-8, the 30 rows separated by '\n', each without its
// trailing blanks.
std::string text_screen_rows(std::string_view output, std::optional<int> exit_status = {});

}  // namespace arcdemo::platform::web
