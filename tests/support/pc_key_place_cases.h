/*
 * Lists key presses by their place on the keyboard, each with the modifiers held, the text the
 * layout gives and the key press that should be reported. A test walks the table, uses code_at to
 * turn the place into its own host's code and compares what its translator returns with the
 * expected press. Because rows name places and not host codes, one table serves translators with
 * different code types. The modifier constants exist to keep the rows short.
 */
#pragma once
// One table of presses at the places of the PC keyboard, with the modifiers
// held and the key the service reports: the window's translator (SDL
// scancodes) and the page's (KeyboardEvent.code) run the same cases, each
// finding the place among its own rows.

#include <optional>
#include <ostream>
#include <string_view>

#include "console/keyboard.h"
#include "console/pc_keyboard/pc_key_places.h"

namespace arcdemo::tests {

// The rows fill these fields by position, and two of them are string views, so a new field or a
// changed order means going through the whole table. The views do not own their text; the table
// gives them string literals, which last as long as the program.
struct PlaceCase {
  // Where case_name makes a test name of this, signs are replaced: "Shift+a" becomes Shiftxa.
  // Names must therefore still differ after that, as GoogleTest wants unique names within a suite.
  std::string_view name;
  console::PcKeyPlace place;
  // The state with the press itself already counted: the row for Left Shift has shift set, and the
  // one for Caps Lock has caps_lock set.
  console::KeyModifiers modifiers;
  // What the layout has on the key, as the host reports it (SDL's keycode and
  // text, KeyboardEvent.key); "": nothing, so the place alone decides, as
  // when no text comes.
  std::string_view typed;
  // No value means that the press reports nothing, which is not the same as a press of zeros:
  // Pause alone gives none, while Ctrl+Pause gives character 0 with scan code 0.
  std::optional<console::KeyPress> expected;
};

// Without this, GoogleTest would print a failing case as raw bytes; the name is enough to find its
// row.
inline void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

// The host's own code of the first row at `place`, or none.
template <typename Rows>
auto code_at(const Rows& rows, const console::PcKeyPlace& place)
    -> std::optional<decltype(rows.front().code)> {
  // The first match wins, so where a host has several codes for one place, the order of its rows
  // decides which one the case uses.
  for (const auto& row : rows) {
    if (row.place == place) return row.code;
  }
  // A caller has to handle this: the host's table may have no row for the place, and then there is
  // no code to press.
  return std::nullopt;
}

namespace place_cases {

using console::KeyPress;
using console::NamedKey;
using namespace console::places;

// With no modifier, a letter gives its small form: the key a reports 0x61 with scan code 0x1E.
inline constexpr console::KeyModifiers none{};
// Shift changes the character and leaves the scan code: 2 gives 0x40 with the same 0x03. Function
// keys change the scan code instead, F1 from 0x3B to 0x54.
inline constexpr console::KeyModifiers shift{.shift = true};
// This hides the place console::places::ctrl within this namespace, so the row for the Ctrl key
// itself writes the place in full. With Ctrl the character follows the typed text and the scan
// code the place: "a" typed on the Q place gives 0x61 & 0x1F = 0x01 with scan code 0x10.
inline constexpr console::KeyModifiers ctrl{.ctrl = true};
// This hides console::places::alt in the same way. With Alt the character is 0, so the scan code
// alone tells the keys apart: the letter a keeps 0x1E, but the digit 1 moves from 0x02 to 0x78.
inline constexpr console::KeyModifiers alt{.alt = true};
// Caps Lock acts on letters only: a becomes 0x41, while 1 stays 0x31.
inline constexpr console::KeyModifiers caps{.caps_lock = true};
// The two cancel each other on a letter, so a is 0x61 again. Designated initialisers must follow
// the order in which KeyModifiers declares its members.
inline constexpr console::KeyModifiers caps_shift{.shift = true, .caps_lock = true};
// Num Lock gives the keypad its digits: keypad 7 reports 0x37 instead of 0, with scan code 0x47
// either way.
inline constexpr console::KeyModifiers num{.num_lock = true};
// Shift undoes Num Lock on the keypad, so keypad 7 reports character 0 again.
inline constexpr console::KeyModifiers num_shift{.shift = true, .num_lock = true};

// clang-format off
inline const PlaceCase all[] = {
    {"a",                      character('a'), none,       "", KeyPress{0x61, 0x1E}},
    {"Shift+a",                character('a'), shift,      "", KeyPress{0x41, 0x1E}},
    {"CapsLock a",             character('a'), caps,       "", KeyPress{0x41, 0x1E}},
    {"CapsLock Shift+a",       character('a'), caps_shift, "", KeyPress{0x61, 0x1E}},
    {"CapsLock 1",             character('1'), caps,       "", KeyPress{0x31, 0x02}},
    {"Ctrl+a",                 character('a'), ctrl,       "a", KeyPress{0x01, 0x1E}},
    {"Ctrl+z",                 character('z'), ctrl,       "z", KeyPress{0x1A, 0x2C}},
    {"Ctrl+C",                 character('c'), ctrl,       "c", KeyPress{0x03, 0x2E}},
    // AZERTY: the key in the Q place types "a"; Ctrl+A follows the layout.
    {"AZERTY Ctrl+a",          character('q'), ctrl,       "a", KeyPress{0x01, 0x10}},
    {"Alt+a",                  character('a'), alt,        "a", KeyPress{0x00, 0x1E}},
    {"Alt+m",                  character('m'), alt,        "m", KeyPress{0x00, 0x32}},
    {"Alt+q",                  character('q'), alt,        "q", KeyPress{0x00, 0x10}},
    {"Alt+1",                  character('1'), alt,        "1", KeyPress{0x00, 0x78}},
    {"Alt+0",                  character('0'), alt,        "0", KeyPress{0x00, 0x81}},
    {"Alt+equals",             character('='), alt,        "=", KeyPress{0x00, 0x83}},
    {"Shift+2",                character('2'), shift,      "", KeyPress{0x40, 0x03}},
    {"Ctrl+2",                 character('2'), ctrl,       "2", KeyPress{0x00, 0x03}},
    {"Ctrl+6",                 character('6'), ctrl,       "6", KeyPress{0x1E, 0x07}},
    {"Ctrl+minus",             character('-'), ctrl,       "-", KeyPress{0x1F, 0x0C}},
    {"Ctrl+bracket",           character('['), ctrl,       "[", KeyPress{0x1B, 0x1A}},
    {"Space",                  character(' '), none,       "", KeyPress{0x20, 0x39}},
    // No code of its own: character 0 and the key's scan code.
    {"Ctrl+1",                 character('1'), ctrl,       "1", KeyPress{0x00, 0x02}},
    {"Menu",                   menu,                        none,  "", KeyPress{0x00, 0x5D}},
    {"Enter",                  command(NamedKey::enter),    none,  "", KeyPress{0x0D, 0x1C}},
    {"Ctrl+Enter",             command(NamedKey::enter),    ctrl,  "", KeyPress{0x0A, 0x1C}},
    {"Alt+Enter",              command(NamedKey::enter),    alt,   "", KeyPress{0x00, 0x1C}},
    {"Esc",                    command(NamedKey::escape),   none,  "", KeyPress{0x1B, 0x01}},
    {"Alt+Esc",                command(NamedKey::escape),   alt,   "", KeyPress{0x00, 0x01}},
    {"Backspace",              command(NamedKey::backspace), none, "", KeyPress{0x08, 0x0E}},
    {"Ctrl+Backspace",         command(NamedKey::backspace), ctrl, "", KeyPress{0x7F, 0x0E}},
    {"Tab",                    command(NamedKey::tab),      none,  "", KeyPress{0x09, 0x0F}},
    {"Shift+Tab",              command(NamedKey::tab),      shift, "", KeyPress{0x00, 0x0F}},
    {"Ctrl+Tab",               command(NamedKey::tab),      ctrl,  "", KeyPress{0x00, 0x94}},
    {"Alt+Tab",                command(NamedKey::tab),      alt,   "", KeyPress{0x00, 0xA5}},
    {"F1",                     command(NamedKey::f1),       none,  "", KeyPress{0x00, 0x3B}},
    {"Shift+F1",               command(NamedKey::f1),       shift, "", KeyPress{0x00, 0x54}},
    {"Ctrl+F1",                command(NamedKey::f1),       ctrl,  "", KeyPress{0x00, 0x5E}},
    {"Alt+F1",                 command(NamedKey::f1),       alt,   "", KeyPress{0x00, 0x68}},
    {"F10",                    command(NamedKey::f10),      none,  "", KeyPress{0x00, 0x44}},
    {"Alt+F10",                command(NamedKey::f10),      alt,   "", KeyPress{0x00, 0x71}},
    {"F11",                    command(NamedKey::f11),      none,  "", KeyPress{0x00, 0x85}},
    {"Shift+F11",              command(NamedKey::f11),      shift, "", KeyPress{0x00, 0x87}},
    {"Ctrl+F12",               command(NamedKey::f12),      ctrl,  "", KeyPress{0x00, 0x8A}},
    {"Alt+F12",                command(NamedKey::f12),      alt,   "", KeyPress{0x00, 0x8C}},
    // The cursor block reports character E0.
    {"Home",                   command(NamedKey::home),     none,  "", KeyPress{0xE0, 0x47}},
    {"Ctrl+Left",              command(NamedKey::left),     ctrl,  "", KeyPress{0xE0, 0x73}},
    {"Alt+Down",               command(NamedKey::down),     alt,   "", KeyPress{0x00, 0xA0}},
    {"Del",                    command(NamedKey::del),      none,  "", KeyPress{0xE0, 0x53}},
    {"Ctrl+PgUp",              command(NamedKey::page_up),  ctrl,  "", KeyPress{0xE0, 0x84}},
    // The keypad follows Num Lock, and Shift swaps it.
    {"Keypad 7",               keypad_digit(NamedKey::home, '7'),     none,      "", KeyPress{0x00, 0x47}},
    {"NumLock keypad 7",       keypad_digit(NamedKey::home, '7'),     num,       "", KeyPress{0x37, 0x47}},
    {"NumLock Shift+keypad 7", keypad_digit(NamedKey::home, '7'),     num_shift, "", KeyPress{0x00, 0x47}},
    {"Keypad 5",               keypad_digit(NamedKey::keypad_5, '5'), none,      "", KeyPress{0x00, 0x4C}},
    {"Ctrl+keypad 5",          keypad_digit(NamedKey::keypad_5, '5'), ctrl,      "", KeyPress{0x00, 0x8F}},
    {"Keypad Enter",           command(NamedKey::keypad_enter),       none,      "", KeyPress{0x0D, 0xE0}},
    {"Keypad slash",           keypad_divide,                         none,      "", KeyPress{0x2F, 0xE0}},
    // Ctrl+Break is the zero word.
    {"Ctrl+Pause",             console::places::pause,  ctrl, "", KeyPress{0x00, 0x00}},
    {"Ctrl+ScrollLock",        scroll_lock,             ctrl, "", KeyPress{0x00, 0x00}},
    // Nothing at all.
    {"Pause",                  console::places::pause,  none,  "", std::nullopt},
    {"PrintScreen",            print_screen,            none,  "", std::nullopt},
    {"Left Shift",             left_shift,              shift, "", std::nullopt},
    {"Ctrl",                   console::places::ctrl,   ctrl,  "", std::nullopt},
    {"Alt",                    console::places::alt,    alt,   "", std::nullopt},
    {"Caps Lock",              caps_lock,               caps,  "", std::nullopt},
    {"Num Lock",               num_lock,                num,   "", std::nullopt},
    {"Scroll Lock",            scroll_lock,             none,  "", std::nullopt},
    {"Windows key",            left_windows,            none,  "", std::nullopt},
};
// clang-format on

}  // namespace place_cases
}  // namespace arcdemo::tests
