#pragma once
// The keys of the PC keyboard and the codes the keyboard service reports for
// them, for every keyboard of the host: the window's, the terminal's and a
// web page's. Nothing here knows where a key came from.
//
// A key's codes are four 16-bit words, one per modifier (none, Shift, Ctrl,
// Alt): scan code in the high byte, character code in the low byte. F1 is
// 3B00 / 5400 / 5E00 / 6800; the separate cursor block reports character E0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console/keyboard.h"

namespace arcdemo::console {

// A combination the keyboard service has no code for.
inline constexpr std::uint16_t no_code = 0xFFFF;

struct PcKeyCodes {
  std::uint8_t scan = 0;  // the key's own scan code
  std::uint16_t plain = no_code;
  std::uint16_t shift = no_code;
  std::uint16_t ctrl = no_code;
  std::uint16_t alt = no_code;
  constexpr bool operator==(const PcKeyCodes&) const = default;
};

enum class Modifier : std::uint8_t { none, shift, ctrl, alt };

constexpr std::uint16_t code_with(const PcKeyCodes& key, Modifier modifier) {
  switch (modifier) {
    case Modifier::none:
      return key.plain;
    case Modifier::shift:
      return key.shift;
    case Modifier::ctrl:
      return key.ctrl;
    case Modifier::alt:
      return key.alt;
  }
  return no_code;
}

// The key press of one code word; a combination without a code of its own
// still gives a key: character 0 and the key's scan code.
constexpr KeyPress key_press(std::uint16_t code, std::uint8_t scan) {
  if (code == no_code) return {0, scan};
  return {static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8)};
}

constexpr KeyPress key_press(const PcKeyCodes& key, Modifier modifier = Modifier::none) {
  return key_press(code_with(key, modifier), key.scan);
}

// The keys that are known by name rather than by the character they type.
enum class NamedKey : std::uint8_t {
  escape,
  backspace,
  tab,
  enter,
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  insert,
  home,
  page_up,
  del,
  end,
  page_down,
  up,
  left,
  down,
  right,
  keypad_5,      // the keypad's centre with Num Lock off
  keypad_enter,  // reports scan code E0
  key_102,       // the extra key of 102-key keyboards, beside the left Shift
};

namespace code_lists {

// F1..F10 are scan codes 3B..44; with Shift 54..5D, Ctrl 5E..67, Alt 68..71.
constexpr PcKeyCodes function_key(int index) {
  const auto scan = static_cast<std::uint8_t>(0x3B + index);
  const auto code = [](int first_scan) { return static_cast<std::uint16_t>(first_scan << 8); };
  return {scan, code(scan), code(0x54 + index), code(0x5E + index), code(0x68 + index)};
}

// In the order of NamedKey.
// clang-format off
inline constexpr std::array named{
    //         scan  plain   shift   ctrl    alt
    PcKeyCodes{0x01, 0x011B, 0x011B, 0x011B, 0x0100},   // Esc
    PcKeyCodes{0x0E, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},   // Backspace
    PcKeyCodes{0x0F, 0x0F09, 0x0F00, 0x9400, 0xA500},   // Tab
    PcKeyCodes{0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},   // Enter
    function_key(0), function_key(1), function_key(2), function_key(3), function_key(4),
    function_key(5), function_key(6), function_key(7), function_key(8), function_key(9),
    PcKeyCodes{0x85, 0x8500, 0x8700, 0x8900, 0x8B00},   // F11
    PcKeyCodes{0x86, 0x8600, 0x8800, 0x8A00, 0x8C00},   // F12
    PcKeyCodes{0x52, 0x52E0, 0x52E0, 0x92E0, 0xA200},   // Insert
    PcKeyCodes{0x47, 0x47E0, 0x47E0, 0x77E0, 0x9700},   // Home
    PcKeyCodes{0x49, 0x49E0, 0x49E0, 0x84E0, 0x9900},   // Page Up
    PcKeyCodes{0x53, 0x53E0, 0x53E0, 0x93E0, 0xA300},   // Delete
    PcKeyCodes{0x4F, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00},   // End
    PcKeyCodes{0x51, 0x51E0, 0x51E0, 0x76E0, 0xA100},   // Page Down
    PcKeyCodes{0x48, 0x48E0, 0x48E0, 0x8DE0, 0x9800},   // Up
    PcKeyCodes{0x4B, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00},   // Left
    PcKeyCodes{0x50, 0x50E0, 0x50E0, 0x91E0, 0xA000},   // Down
    PcKeyCodes{0x4D, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00},   // Right
    PcKeyCodes{0x4C, 0x4C00, no_code, 0x8F00, no_code}, // keypad 5
    PcKeyCodes{0x1C, 0xE00D, 0xE00D, 0xE00A, 0xA600},   // keypad Enter
    PcKeyCodes{0x56, 0x565C, 0x567C, no_code, no_code}, // the 102nd key
};
// clang-format on

// a..z give 61..7A, with Shift 41..5A, with Ctrl 01..1A; with Alt only the
// scan code.
constexpr PcKeyCodes letter_key(std::uint8_t scan, char lower) {
  const auto c = static_cast<std::uint8_t>(lower);
  const auto code = [scan](int character) {
    return static_cast<std::uint16_t>(scan << 8 | character);
  };
  return {scan, code(c), code(c - 0x20), code(c - 0x60), code(0)};
}

constexpr auto build_typewriter() {
  // The keys that type characters, by the characters of the US layout.
  // clang-format off
  std::array<PcKeyCodes, 48> keys{{
      //         scan  plain   shift   ctrl     alt
      PcKeyCodes{0x02, 0x0231, 0x0221, no_code, 0x7800},  // 1 !
      PcKeyCodes{0x03, 0x0332, 0x0340, 0x0300,  0x7900},  // 2 @
      PcKeyCodes{0x04, 0x0433, 0x0423, no_code, 0x7A00},  // 3 #
      PcKeyCodes{0x05, 0x0534, 0x0524, no_code, 0x7B00},  // 4 $
      PcKeyCodes{0x06, 0x0635, 0x0625, no_code, 0x7C00},  // 5 %
      PcKeyCodes{0x07, 0x0736, 0x075E, 0x071E,  0x7D00},  // 6 ^
      PcKeyCodes{0x08, 0x0837, 0x0826, no_code, 0x7E00},  // 7 &
      PcKeyCodes{0x09, 0x0938, 0x092A, no_code, 0x7F00},  // 8 *
      PcKeyCodes{0x0A, 0x0A39, 0x0A28, no_code, 0x8000},  // 9 (
      PcKeyCodes{0x0B, 0x0B30, 0x0B29, no_code, 0x8100},  // 0 )
      PcKeyCodes{0x0C, 0x0C2D, 0x0C5F, 0x0C1F,  0x8200},  // - _
      PcKeyCodes{0x0D, 0x0D3D, 0x0D2B, no_code, 0x8300},  // = +
      PcKeyCodes{0x1A, 0x1A5B, 0x1A7B, 0x1A1B,  0x1A00},  // [ {
      PcKeyCodes{0x1B, 0x1B5D, 0x1B7D, 0x1B1D,  0x1B00},  // ] }
      PcKeyCodes{0x27, 0x273B, 0x273A, no_code, 0x2700},  // ; :
      PcKeyCodes{0x28, 0x2827, 0x2822, no_code, 0x2800},  // ' "
      PcKeyCodes{0x29, 0x2960, 0x297E, no_code, 0x2900},  // ` ~
      PcKeyCodes{0x2B, 0x2B5C, 0x2B7C, 0x2B1C,  0x2B00},  // \ |
      PcKeyCodes{0x33, 0x332C, 0x333C, no_code, 0x3300},  // , <
      PcKeyCodes{0x34, 0x342E, 0x343E, no_code, 0x3400},  // . >
      PcKeyCodes{0x35, 0x352F, 0x353F, no_code, 0x3500},  // / ?
      PcKeyCodes{0x39, 0x3920, 0x3920, 0x3920,  0x3920},  // space
  }};
  // clang-format on
  std::size_t at = 22;
  constexpr std::array<std::pair<std::uint8_t, std::string_view>, 3> letter_rows{
      {{0x10, "qwertyuiop"}, {0x1E, "asdfghjkl"}, {0x2C, "zxcvbnm"}}};
  for (const auto& [first_scan, letters] : letter_rows) {
    for (std::size_t i = 0; i < letters.size(); ++i) {
      keys[at++] = letter_key(static_cast<std::uint8_t>(first_scan + i), letters[i]);
    }
  }
  return keys;
}
inline constexpr auto typewriter = build_typewriter();

}  // namespace code_lists

constexpr const PcKeyCodes& named_key_codes(NamedKey key) {
  return code_lists::named[static_cast<std::size_t>(key)];
}

// The key that types `character` (unshifted or with Shift) on the US layout,
// or null when no key of the main block does.
constexpr const PcKeyCodes* typewriter_key_codes(char character) {
  const auto c = static_cast<std::uint8_t>(character);
  for (const PcKeyCodes& key : code_lists::typewriter) {
    if ((key.plain & 0xFF) == c || (key.shift & 0xFF) == c) return &key;
  }
  return nullptr;
}

// Esc and Enter as presses, for the places that give or wait for one.
inline constexpr KeyPress escape_key = key_press(named_key_codes(NamedKey::escape));
inline constexpr KeyPress enter_key = key_press(named_key_codes(NamedKey::enter));

// The code page 437 byte of a Unicode character, or none. Characters below
// 80h are their own code; a few look-alikes of the code page's Greek and
// symbol glyphs (beta, mu, the ohm sign) take their places.
std::optional<std::uint8_t> code_page_437(char32_t character);
// The character that a byte stands for in code page 437: below 80h the byte
// itself, above it the code page's own glyph (never one of the look-alikes).
char32_t code_page_437_character(std::uint8_t byte);

// What a character that code page 437 lacks gives where no key of its own
// is known: a key all the same.
inline constexpr KeyPress unmapped_character{'?', 0};

// How far the bytes at the start of `bytes` form one UTF-8 character, taken
// strictly: no overlong forms, no surrogates, nothing above U+10FFFF.
struct Utf8Start {
  std::size_t full_length = 0;   // what the first byte announces; 0: it cannot start one
  std::size_t valid_length = 0;  // the first byte and the continuation bytes that fit it
  char32_t character = 0;        // when valid_length == full_length
  bool complete() const { return full_length != 0 && valid_length == full_length; }
};
Utf8Start utf8_start(std::span<const std::uint8_t> bytes);  // bytes not empty

}  // namespace arcdemo::console
