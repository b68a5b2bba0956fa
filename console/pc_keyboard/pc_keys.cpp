#include "console/pc_keyboard/pc_keys.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace arcdemo::console {
namespace {

// The characters of the code page 437 bytes 80h..FFh, 32 to a line (the
// last is the no-break space).
constexpr std::u16string_view code_page_437_upper =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    u"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    u"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ";

// Look-alike characters that the code page shows with the same glyph.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 3> code_page_437_aliases{{
    {0x03B2, 0xE1},  // Greek beta, shown as the sharp s
    {0x03BC, 0xE6},  // Greek mu, the micro sign
    {0x2126, 0xEA},  // ohm sign, Greek capital omega
}};

}  // namespace

char32_t code_page_437_character(std::uint8_t byte) {
  if (byte < 0x80) return byte;
  return code_page_437_upper[byte - 0x80u];
}

std::optional<std::uint8_t> code_page_437(char32_t character) {
  if (character < 0x80) return static_cast<std::uint8_t>(character);
  if (character <= 0xFFFF) {
    const std::size_t at = code_page_437_upper.find(static_cast<char16_t>(character));
    if (at != std::u16string_view::npos) return static_cast<std::uint8_t>(0x80 + at);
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
