#pragma once
// The rows of a host keyboard's key table and the rule that turns a row and
// the modifiers held into the PC key. The window's table is indexed by SDL
// scancodes, the page's by KeyboardEvent.code; the rows, and what a press
// gives, are the same for both.

#include <cstdint>
#include <optional>

#include "console/keyboard.h"
#include "console/pc_keyboard/pc_keys.h"

namespace arcdemo::console {

enum class KeyKind : std::uint8_t {
  letter,     // a character key whose case follows Caps Lock
  character,  // a character key; the layout may give another character
  keypad,     // a digit with Num Lock on, a cursor key with it off
  command,    // the same result under every layout (Enter, F1, Home, ...)
  silent,     // gives nothing by itself (Shift, the locks, Print Screen, Pause)
};

// One key of the PC keyboard as a host's table holds it.
struct TableKey {
  KeyKind kind = KeyKind::silent;
  PcKeyCodes codes;
};

namespace table_keys {

constexpr TableKey command(NamedKey key) { return {KeyKind::command, pc_key(key)}; }

// A key of the main block, by the character it types on the US layout.
constexpr TableKey character(char us_character) {
  const bool is_letter = us_character >= 'a' && us_character <= 'z';
  return {is_letter ? KeyKind::letter : KeyKind::character, *typewriter_key(us_character)};
}

// A keypad digit: with Num Lock off the key it stands for, without the
// cursor block's E0 and with no Alt code (Alt with keypad digits types a
// character code by number); with Num Lock on the digit (the Shift column).
constexpr TableKey keypad_digit(NamedKey key, char digit) {
  const PcKeyCodes& codes = pc_key(key);
  const auto scan_only = [](std::uint16_t word) {
    return static_cast<std::uint16_t>(word & 0xFF00);
  };
  return {KeyKind::keypad,
          {codes.scan, scan_only(codes.plain),
           static_cast<std::uint16_t>(codes.scan << 8 | static_cast<std::uint8_t>(digit)),
           scan_only(codes.ctrl), no_code}};
}

constexpr TableKey silent(std::uint8_t scan) {
  return {KeyKind::silent, {scan, no_code, no_code, no_code, no_code}};
}

// The keypad's operators: / reports scan code E0; the Shift column is Num Lock on.
// clang-format off
//                                                     scan  plain   shift   ctrl    alt
inline constexpr TableKey keypad_divide  {KeyKind::character, {0x35, 0xE02F, 0xE02F, 0x9500, 0xA400}};
inline constexpr TableKey keypad_multiply{KeyKind::character, {0x37, 0x372A, 0x372A, 0x9600, 0x3700}};
inline constexpr TableKey keypad_minus   {KeyKind::character, {0x4A, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00}};
inline constexpr TableKey keypad_plus    {KeyKind::character, {0x4E, 0x4E2B, 0x4E2B, 0x9000, 0x4E00}};
// The menu key has no code of its own; it still ends the program.
inline constexpr TableKey menu           {KeyKind::command,   {0x5D, no_code, no_code, no_code, no_code}};
// Ctrl with Pause (or with Scroll Lock) is Break: the zero word.
inline constexpr TableKey pause          {KeyKind::silent,    {0x45, no_code, no_code, 0x0000, no_code}};
inline constexpr TableKey scroll_lock    {KeyKind::silent,    {0x46, no_code, no_code, 0x0000, no_code}};
// clang-format on
inline constexpr TableKey key_102{KeyKind::character, pc_key(NamedKey::key_102)};

inline constexpr TableKey print_screen = silent(0x37);
inline constexpr TableKey sys_req = silent(0x54);
inline constexpr TableKey ctrl = silent(0x1D);
inline constexpr TableKey left_shift = silent(0x2A);
inline constexpr TableKey right_shift = silent(0x36);
inline constexpr TableKey alt = silent(0x38);
inline constexpr TableKey caps_lock = silent(0x3A);
inline constexpr TableKey num_lock = silent(0x45);
inline constexpr TableKey left_windows = silent(0x5B);
inline constexpr TableKey right_windows = silent(0x5C);

}  // namespace table_keys

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps_lock = false;
  bool num_lock = false;
};

// Whether a press without Ctrl or Alt types the layout's character rather
// than the table's.
bool takes_layout_text(KeyKind kind, KeyModifiers modifiers);

// The key the service reports for a press by the table alone, or none when
// the press gives nothing. A combination without a code of its own still
// gives a key: character 0 and the key's scan code. Ctrl with a key whose
// layout letter (a..z) is known gives that letter's control code, so Ctrl+A
// is 01 under every layout.
std::optional<KeyPress> table_key(const TableKey& key, std::optional<char> layout_letter,
                                  KeyModifiers modifiers);

}  // namespace arcdemo::console
