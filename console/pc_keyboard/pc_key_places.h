#pragma once
// A key's place on the PC keyboard (what kind of key it is and its codes),
// the rows of a host keyboard's list ({the host's own key code, the place}),
// and the rule that turns a place and the modifiers held into the key the
// service reports. The window's rows are keyed by SDL scancodes, the page's
// by KeyboardEvent.code; the places, and what a press gives, are the same
// for both.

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

// A key's place on the PC keyboard.
struct PcKeyPlace {
  KeyKind kind = KeyKind::silent;
  PcKeyCodes codes;
  constexpr bool operator==(const PcKeyPlace&) const = default;
};

// One row of a host keyboard's list: the host's own code for a key and the
// key's place on the PC keyboard.
template <typename HostCode>
struct HostKeyRow {
  HostCode code{};
  PcKeyPlace place;
};

namespace places {

constexpr PcKeyPlace command(NamedKey key) { return {KeyKind::command, named_key_codes(key)}; }

// A key of the main block, by the character it types on the US layout.
constexpr PcKeyPlace character(char us_character) {
  const bool is_letter = us_character >= 'a' && us_character <= 'z';
  return {is_letter ? KeyKind::letter : KeyKind::character, *typewriter_key_codes(us_character)};
}

// A keypad digit: with Num Lock off the key it stands for, without the
// cursor block's E0 and with no Alt code (Alt with keypad digits types a
// character code by number); with Num Lock on the digit (the Shift column).
constexpr PcKeyPlace keypad_digit(NamedKey key, char digit) {
  const PcKeyCodes& codes = named_key_codes(key);
  const auto scan_only = [](std::uint16_t word) {
    return static_cast<std::uint16_t>(word & 0xFF00);
  };
  return {KeyKind::keypad,
          {codes.scan, scan_only(codes.plain),
           static_cast<std::uint16_t>(codes.scan << 8 | static_cast<std::uint8_t>(digit)),
           scan_only(codes.ctrl), no_code}};
}

constexpr PcKeyPlace silent(std::uint8_t scan) {
  return {KeyKind::silent, {scan, no_code, no_code, no_code, no_code}};
}

// The keypad's operators: / reports scan code E0; the Shift column is Num Lock on.
// clang-format off
//                                                     scan  plain   shift   ctrl    alt
inline constexpr PcKeyPlace keypad_divide  {KeyKind::character, {0x35, 0xE02F, 0xE02F, 0x9500, 0xA400}};
inline constexpr PcKeyPlace keypad_multiply{KeyKind::character, {0x37, 0x372A, 0x372A, 0x9600, 0x3700}};
inline constexpr PcKeyPlace keypad_minus   {KeyKind::character, {0x4A, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00}};
inline constexpr PcKeyPlace keypad_plus    {KeyKind::character, {0x4E, 0x4E2B, 0x4E2B, 0x9000, 0x4E00}};
// The menu key has no code of its own; it still ends the program.
inline constexpr PcKeyPlace menu           {KeyKind::command,   {0x5D, no_code, no_code, no_code, no_code}};
// Ctrl with Pause (or with Scroll Lock) is Break: the zero word.
inline constexpr PcKeyPlace pause          {KeyKind::silent,    {0x45, no_code, no_code, 0x0000, no_code}};
inline constexpr PcKeyPlace scroll_lock    {KeyKind::silent,    {0x46, no_code, no_code, 0x0000, no_code}};
// clang-format on
inline constexpr PcKeyPlace key_102{KeyKind::character, named_key_codes(NamedKey::key_102)};

inline constexpr PcKeyPlace print_screen = silent(0x37);
inline constexpr PcKeyPlace sys_req = silent(0x54);
inline constexpr PcKeyPlace ctrl = silent(0x1D);
inline constexpr PcKeyPlace left_shift = silent(0x2A);
inline constexpr PcKeyPlace right_shift = silent(0x36);
inline constexpr PcKeyPlace alt = silent(0x38);
inline constexpr PcKeyPlace caps_lock = silent(0x3A);
inline constexpr PcKeyPlace num_lock = silent(0x45);
inline constexpr PcKeyPlace left_windows = silent(0x5B);
inline constexpr PcKeyPlace right_windows = silent(0x5C);

}  // namespace places

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps_lock = false;
  bool num_lock = false;
};

// Whether a press without Ctrl or Alt types the layout's character rather
// than the place's.
bool takes_layout_text(KeyKind kind, KeyModifiers modifiers);

// The key the service reports for a press at `place`, by the place alone, or
// none when the press gives nothing. A combination without a code of its own still
// gives a key: character 0 and the key's scan code. Ctrl with a key whose
// layout letter (a..z) is known gives that letter's control code, so Ctrl+A
// is 01 under every layout.
std::optional<KeyPress> press_at(const PcKeyPlace& place, std::optional<char> layout_letter,
                                 KeyModifiers modifiers);

}  // namespace arcdemo::console
