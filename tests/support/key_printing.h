/*
 * Gives key presses and byte strings a readable form; PrintTo stands in the namespace of KeyPress
 * because GoogleTest finds it there by argument-dependent lookup.
 */
#pragma once
// Readable key presses and byte strings in test failures.

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"

namespace arcdemo::console {
inline void PrintTo(const KeyPress& key, std::ostream* out) {
  char text[32];
  std::snprintf(text, sizeof text, "{char %02X, scan %02X}", key.character, key.scan);
  *out << text;
}
}  // namespace arcdemo::console

namespace arcdemo::tests {

inline std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

inline std::string visible(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Where char is signed, a byte such as 0xE0 would otherwise be negative and print as FFFFFFE0.
    // A space, 0x20, is also escaped.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x21 && b <= 0x7E) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

}  // namespace arcdemo::tests
