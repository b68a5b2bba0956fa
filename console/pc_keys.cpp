#include "console/pc_keys.h"

#include <algorithm>
#include <utility>

namespace arcdemo::console {
namespace {

// Unicode characters of the code page 437 bytes 80h..FFh.
constexpr std::array<char16_t, 128> code_page_437_upper{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Look-alike characters that the code page shows with the same glyph.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 3> code_page_437_aliases{{
    {0x03B2, 0xE1},  // Greek beta, shown as the sharp s
    {0x03BC, 0xE6},  // Greek mu, the micro sign
    {0x2126, 0xEA},  // ohm sign, Greek capital omega
}};

}  // namespace

std::optional<std::uint8_t> code_page_437(char32_t character) {
  if (character < 0x80) return static_cast<std::uint8_t>(character);
  if (const auto* found = std::ranges::find(code_page_437_upper, character);
      found != code_page_437_upper.end()) {
    return static_cast<std::uint8_t>(0x80 + (found - code_page_437_upper.begin()));
  }
  for (const auto& [alias, byte] : code_page_437_aliases) {
    if (alias == character) return byte;
  }
  return std::nullopt;
}

Utf8Start utf8_start(std::span<const std::uint8_t> bytes) {
  Utf8Start start;
  const std::uint8_t lead = bytes[0];
  std::uint8_t low = 0x80;  // range of the second byte (first continuation)
  std::uint8_t high = 0xBF;
  if (lead < 0x80) {
    start.full_length = 1;
    start.character = lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    start.full_length = 2;
    start.character = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    start.full_length = 3;
    start.character = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    start.full_length = 4;
    start.character = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return start;
  }
  start.valid_length = 1;
  const std::size_t available = std::min(bytes.size(), start.full_length);
  for (std::size_t i = 1; i < available; ++i) {
    const std::uint8_t b = bytes[i];
    if (b < low || b > high) break;
    start.character = (start.character << 6) | (b & 0x3Fu);
    start.valid_length = i + 1;
    low = 0x80;
    high = 0xBF;
  }
  return start;
}

}  // namespace arcdemo::console
