#include "platform/web/code_page.h"

#include <array>

#include "console/pc_keys.h"

namespace arcdemo::platform::web {
namespace {

// The glyphs of the control codes 00..1F; 00 shows as a blank.
constexpr std::array<char32_t, 32> control_glyphs{
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// The upper half from the key module's table, read backwards: for each byte
// the lowest character that gives it (the code page's own glyph comes before
// the look-alikes that share its byte).
std::array<char32_t, 128> build_upper_half() {
  std::array<char32_t, 128> glyphs{};
  for (char32_t c = 0x80; c < 0x2600; ++c) {
    const auto byte = console::code_page_437(c);
    if (byte && *byte >= 0x80 && glyphs[*byte - 0x80u] == 0) glyphs[*byte - 0x80u] = c;
  }
  return glyphs;
}

}  // namespace

char32_t screen_glyph(std::uint8_t byte) {
  static const std::array<char32_t, 128> upper_half = build_upper_half();
  if (byte < control_glyphs.size()) return control_glyphs[byte];
  if (byte == 0x7F) return U'\u2302';
  if (byte < 0x80) return byte;
  const char32_t glyph = upper_half[byte - 0x80u];
  return glyph != 0 ? glyph : U'\uFFFD';
}

}  // namespace arcdemo::platform::web
