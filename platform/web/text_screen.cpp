/*
 * Replays a program's whole output onto a grid of code points and returns the grid as UTF-8. Each
 * call starts from a blank grid and keeps nothing afterwards, so the output must be passed from
 * its beginning. Bytes go through write() to put() and line_feed(), which keep the cursor inside
 * the grid; rows() then trims and encodes it.
 */
#include "platform/web/text_screen.h"

#include <array>
#include <cstdint>
#include <vector>

#include "platform/web/code_page.h"

namespace arcdemo::platform::web {
namespace {

void append_utf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (c >> 6)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // Three bytes are the longest form written, enough up to U+FFFF: U+2588 becomes E2 96 88.
    text.push_back(static_cast<char>(0xE0 | (c >> 12)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

class TextCells {
 public:
  TextCells() : cells_(text_rows) {
    for (auto& row : cells_) row.fill(U' ');
  }

  int column() const { return column_; }

  void write(std::uint8_t byte) {
    switch (byte) {
      case '\r':
        column_ = 0;
        return;
      case '\n':
        line_feed();
        return;
      case '\b':
        if (column_ > 0) --column_;
        return;
      case '\a':
        return;
      case '\t':
        // At least one blank is put, so column 8 goes to 16; from column 79 put() wraps to 0,
        // which ends the loop.
        do put(U' ');
        while (column_ % 8 != 0);
        return;
      default:
        put(screen_glyph(byte));
    }
  }

  void write(std::string_view bytes) {
    for (const char c : bytes) write(static_cast<std::uint8_t>(c));
  }

  std::string rows() const {
    std::string text;
    for (int r = 0; r < text_rows; ++r) {
      const auto& row = cells_[static_cast<std::size_t>(r)];
      int length = text_columns;
      while (length > 0 && row[static_cast<std::size_t>(length - 1)] == U' ') --length;
      for (int c = 0; c < length; ++c) append_utf8(text, row[static_cast<std::size_t>(c)]);
      if (r + 1 < text_rows) text.push_back('\n');
    }
    return text;
  }

 private:
  // The cursor moves on to the next row as soon as a character fills the
  // last column, as the PC's text output does: a line of 80 characters and
  // then CR LF leaves an empty row.
  void put(char32_t glyph) {
    cells_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = glyph;
    if (++column_ == text_columns) {
      column_ = 0;
      line_feed();
    }
  }

  void line_feed() {
    if (row_ + 1 < text_rows) {
      ++row_;
      return;
    }
    cells_.erase(cells_.begin());
    cells_.emplace_back();
    // The added row holds zeros, which rows() would not trim as blanks.
    cells_.back().fill(U' ');
  }

  std::vector<std::array<char32_t, text_columns>> cells_;
  int row_ = 0;
  int column_ = 0;
};

}  // namespace

std::string text_screen_rows(std::string_view output, std::optional<int> exit_status) {
  TextCells screen;
  screen.write(output);
  if (exit_status) {
    // After "abc" the column is 3 and a new row is begun; after a line ending or a full row it is
    // already 0.
    if (screen.column() != 0) screen.write("\r\n");
    screen.write("Exit status " + std::to_string(*exit_status));
  }
  return screen.rows();
}

}  // namespace arcdemo::platform::web
