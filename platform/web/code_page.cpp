/*
 * Turns a byte of PC text output into the Unicode character that stands for its glyph, by table
 * for the control codes and through the console's code page 437 conversion for the rest.
 */
#include "platform/web/code_page.h"

#include <array>

#include "console/pc_keyboard/pc_keys.h"

namespace arcdemo::platform::web {
namespace {

// The glyphs of the control codes 00..1F; 00 shows as a blank.
constexpr std::array<char32_t, 32> control_glyphs{
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

}  // namespace

char32_t screen_glyph(std::uint8_t byte) {
  if (byte < control_glyphs.size()) return control_glyphs[byte];
  // Tested apart, since 7F lies outside the table of 00..1F but has a picture too.
  if (byte == 0x7F) return U'\u2302';
  return console::code_page_437_character(byte);
}

}  // namespace arcdemo::platform::web
