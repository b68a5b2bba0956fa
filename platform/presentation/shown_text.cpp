/*
 * Builds an escaped copy of a text byte by byte, so a multi-byte character comes out as several
 * escapes.
 */
#include "platform/presentation/shown_text.h"

namespace arcdemo::platform {

std::string shown_text(std::string_view text) {
  constexpr std::string_view hex_digits = "0123456789abcdef";
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      shown.append(1, '\\').append(1, c);
    } else if (byte >= 0x20 && byte < 0x7F) {
      shown.append(1, c);
    } else {
      // High half first, always two digits: byte 0x1B becomes \x1b.
      shown.append("\\x").append(1, hex_digits[byte >> 4]).append(1, hex_digits[byte & 0xF]);
    }
  }
  return shown;
}

}  // namespace arcdemo::platform
