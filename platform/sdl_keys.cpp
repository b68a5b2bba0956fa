/*
 * Translates SDL key presses and the text that follows them into PC keyboard codes and pushes them
 * to a key buffer. A constant table holds one row per supported key, and an index built from it at
 * compile time finds the row for a scancode. KeyTranslator either reports a press from its row at
 * once or holds it until its text arrives; the held key is the only state passed between calls.
 * Events must come in SDL's order, and events_done must follow each batch, or a held key stays
 * unreported until the next press.
 */
#include "platform/sdl_keys.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace arcdemo::platform {
namespace {

using console::KeyPress;

using console::NamedKey;
using console::no_code;
using console::PcKeyCodes;
using enum KeyKind;

// Reorders the console's codes into the field order of PcKey; the scan code comes along, so a row
// and its codes cannot disagree about it.
constexpr PcKey row(SDL_Scancode scancode, KeyKind kind, const PcKeyCodes& codes) {
  return {scancode, codes.scan, kind, codes.plain, codes.shift, codes.ctrl, codes.alt};
}

constexpr PcKey command_key(SDL_Scancode scancode, NamedKey key) {
  return row(scancode, command, console::pc_key(key));
}

// A key of the main block, by the character it types on the US layout.
constexpr PcKey character_key(SDL_Scancode scancode, char us_character) {
  // The pointer is dereferenced without a test because key_table is a constant expression: a
  // character for which typewriter_key returned null would stop the build, not fail at run time.
  const PcKeyCodes* codes = console::typewriter_key(us_character);
  const bool is_letter = us_character >= 'a' && us_character <= 'z';
  return row(scancode, is_letter ? letter : character, *codes);
}

// A keypad digit: with Num Lock off the key it stands for, without the
// cursor block's E0 and with no Alt code (Alt with keypad digits types a
// character code by number); with Num Lock on the digit.
constexpr PcKey keypad_key(SDL_Scancode scancode, NamedKey key, char digit) {
  const PcKeyCodes& codes = console::pc_key(key);
  // Clears the character byte and keeps the scan code, so a code word 0x47E0 becomes 0x4700.
  const auto scan_only = [](std::uint16_t code) {
    return static_cast<std::uint16_t>(code & 0xFF00);
  };
  // The digit goes into the shift column, with the scan code in the high byte: scan code 0x47 and
  // '7' (0x37) give 0x4737. table_key picks this column when exactly one of Num Lock and Shift is
  // on.
  return {scancode,
          codes.scan,
          keypad,
          scan_only(codes.plain),
          static_cast<std::uint16_t>(codes.scan << 8 | static_cast<std::uint8_t>(digit)),
          scan_only(codes.ctrl),
          no_code};
}

constexpr PcKey silent_key(SDL_Scancode scancode, std::uint8_t scan) {
  return {scancode, scan, silent, no_code, no_code, no_code, no_code};
}

// clang-format off
constexpr std::array key_table{
    command_key(SDL_SCANCODE_ESCAPE, NamedKey::escape),
    character_key(SDL_SCANCODE_1, '1'), character_key(SDL_SCANCODE_2, '2'),
    character_key(SDL_SCANCODE_3, '3'), character_key(SDL_SCANCODE_4, '4'),
    character_key(SDL_SCANCODE_5, '5'), character_key(SDL_SCANCODE_6, '6'),
    character_key(SDL_SCANCODE_7, '7'), character_key(SDL_SCANCODE_8, '8'),
    character_key(SDL_SCANCODE_9, '9'), character_key(SDL_SCANCODE_0, '0'),
    character_key(SDL_SCANCODE_MINUS, '-'), character_key(SDL_SCANCODE_EQUALS, '='),
    command_key(SDL_SCANCODE_BACKSPACE, NamedKey::backspace),
    command_key(SDL_SCANCODE_TAB, NamedKey::tab),
    character_key(SDL_SCANCODE_Q, 'q'), character_key(SDL_SCANCODE_W, 'w'),
    character_key(SDL_SCANCODE_E, 'e'), character_key(SDL_SCANCODE_R, 'r'),
    character_key(SDL_SCANCODE_T, 't'), character_key(SDL_SCANCODE_Y, 'y'),
    character_key(SDL_SCANCODE_U, 'u'), character_key(SDL_SCANCODE_I, 'i'),
    character_key(SDL_SCANCODE_O, 'o'), character_key(SDL_SCANCODE_P, 'p'),
    character_key(SDL_SCANCODE_LEFTBRACKET, '['), character_key(SDL_SCANCODE_RIGHTBRACKET, ']'),
    command_key(SDL_SCANCODE_RETURN, NamedKey::enter),
    character_key(SDL_SCANCODE_A, 'a'), character_key(SDL_SCANCODE_S, 's'),
    character_key(SDL_SCANCODE_D, 'd'), character_key(SDL_SCANCODE_F, 'f'),
    character_key(SDL_SCANCODE_G, 'g'), character_key(SDL_SCANCODE_H, 'h'),
    character_key(SDL_SCANCODE_J, 'j'), character_key(SDL_SCANCODE_K, 'k'),
    character_key(SDL_SCANCODE_L, 'l'),
    character_key(SDL_SCANCODE_SEMICOLON, ';'), character_key(SDL_SCANCODE_APOSTROPHE, '\''),
    character_key(SDL_SCANCODE_GRAVE, '`'), character_key(SDL_SCANCODE_BACKSLASH, '\\'),
    // The key left of Enter on ISO keyboards sits where Backslash is.
    character_key(SDL_SCANCODE_NONUSHASH, '\\'),
    character_key(SDL_SCANCODE_Z, 'z'), character_key(SDL_SCANCODE_X, 'x'),
    character_key(SDL_SCANCODE_C, 'c'), character_key(SDL_SCANCODE_V, 'v'),
    character_key(SDL_SCANCODE_B, 'b'), character_key(SDL_SCANCODE_N, 'n'),
    character_key(SDL_SCANCODE_M, 'm'),
    character_key(SDL_SCANCODE_COMMA, ','), character_key(SDL_SCANCODE_PERIOD, '.'),
    character_key(SDL_SCANCODE_SLASH, '/'), character_key(SDL_SCANCODE_SPACE, ' '),
    row(SDL_SCANCODE_NONUSBACKSLASH, character, console::pc_key(NamedKey::key_102)),
    command_key(SDL_SCANCODE_F1, NamedKey::f1),   command_key(SDL_SCANCODE_F2, NamedKey::f2),
    command_key(SDL_SCANCODE_F3, NamedKey::f3),   command_key(SDL_SCANCODE_F4, NamedKey::f4),
    command_key(SDL_SCANCODE_F5, NamedKey::f5),   command_key(SDL_SCANCODE_F6, NamedKey::f6),
    command_key(SDL_SCANCODE_F7, NamedKey::f7),   command_key(SDL_SCANCODE_F8, NamedKey::f8),
    command_key(SDL_SCANCODE_F9, NamedKey::f9),   command_key(SDL_SCANCODE_F10, NamedKey::f10),
    command_key(SDL_SCANCODE_F11, NamedKey::f11), command_key(SDL_SCANCODE_F12, NamedKey::f12),
    command_key(SDL_SCANCODE_INSERT, NamedKey::insert),
    command_key(SDL_SCANCODE_HOME, NamedKey::home),
    command_key(SDL_SCANCODE_PAGEUP, NamedKey::page_up),
    command_key(SDL_SCANCODE_DELETE, NamedKey::del),
    command_key(SDL_SCANCODE_END, NamedKey::end),
    command_key(SDL_SCANCODE_PAGEDOWN, NamedKey::page_down),
    command_key(SDL_SCANCODE_UP, NamedKey::up),
    command_key(SDL_SCANCODE_LEFT, NamedKey::left),
    command_key(SDL_SCANCODE_DOWN, NamedKey::down),
    command_key(SDL_SCANCODE_RIGHT, NamedKey::right),
    // Keypad: the "plain" column is Num Lock off, the "shift" column Num Lock
    // on (Shift swaps them). Keypad / and Enter report scan code E0.
    //    SDL scancode                 scan  kind       plain   shift   ctrl    alt
    PcKey{SDL_SCANCODE_KP_DIVIDE,      0x35, character, 0xE02F, 0xE02F, 0x9500, 0xA400},
    PcKey{SDL_SCANCODE_KP_MULTIPLY,    0x37, character, 0x372A, 0x372A, 0x9600, 0x3700},
    PcKey{SDL_SCANCODE_KP_MINUS,       0x4A, character, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    PcKey{SDL_SCANCODE_KP_PLUS,        0x4E, character, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    command_key(SDL_SCANCODE_KP_ENTER, NamedKey::keypad_enter),
    keypad_key(SDL_SCANCODE_KP_7, NamedKey::home, '7'),
    keypad_key(SDL_SCANCODE_KP_8, NamedKey::up, '8'),
    keypad_key(SDL_SCANCODE_KP_9, NamedKey::page_up, '9'),
    keypad_key(SDL_SCANCODE_KP_4, NamedKey::left, '4'),
    keypad_key(SDL_SCANCODE_KP_5, NamedKey::keypad_5, '5'),
    keypad_key(SDL_SCANCODE_KP_6, NamedKey::right, '6'),
    keypad_key(SDL_SCANCODE_KP_1, NamedKey::end, '1'),
    keypad_key(SDL_SCANCODE_KP_2, NamedKey::down, '2'),
    keypad_key(SDL_SCANCODE_KP_3, NamedKey::page_down, '3'),
    keypad_key(SDL_SCANCODE_KP_0, NamedKey::insert, '0'),
    keypad_key(SDL_SCANCODE_KP_PERIOD, NamedKey::del, '.'),
    // The menu key has no code of its own; it still ends the program.
    PcKey{SDL_SCANCODE_APPLICATION,    0x5D, command,   no_code, no_code, no_code, no_code},
    // Ctrl with Pause (or with Scroll Lock) is Break: the zero word.
    PcKey{SDL_SCANCODE_PAUSE,          0x45, silent,    no_code, no_code, 0x0000, no_code},
    PcKey{SDL_SCANCODE_SCROLLLOCK,     0x46, silent,    no_code, no_code, 0x0000, no_code},
    silent_key(SDL_SCANCODE_PRINTSCREEN, 0x37), silent_key(SDL_SCANCODE_SYSREQ, 0x54),
    silent_key(SDL_SCANCODE_LCTRL, 0x1D),       silent_key(SDL_SCANCODE_RCTRL, 0x1D),
    silent_key(SDL_SCANCODE_LSHIFT, 0x2A),      silent_key(SDL_SCANCODE_RSHIFT, 0x36),
    silent_key(SDL_SCANCODE_LALT, 0x38),        silent_key(SDL_SCANCODE_RALT, 0x38),
    silent_key(SDL_SCANCODE_MODE, 0x38),        silent_key(SDL_SCANCODE_CAPSLOCK, 0x3A),
    silent_key(SDL_SCANCODE_NUMLOCKCLEAR, 0x45), silent_key(SDL_SCANCODE_LGUI, 0x5B),
    silent_key(SDL_SCANCODE_RGUI, 0x5C),
};
// clang-format on

constexpr auto build_row_index() {
  std::array<std::int16_t, SDL_NUM_SCANCODES> index{};
  // Scancode 0 to SDL_NUM_SCANCODES - 1 each get a slot. Row 0 is a real row, so -1 marks a
  // scancode that has none.
  index.fill(-1);
  for (std::size_t row = 0; row < key_table.size(); ++row) {
    // If two rows named the same scancode, the later one would win and the earlier could no longer
    // be found. A scancode beyond the array would stop the build, as this runs at compile time.
    index[static_cast<std::size_t>(key_table[row].sdl_scancode)] = static_cast<std::int16_t>(row);
  }
  return index;
}
constexpr auto row_index = build_row_index();

bool takes_layout_text(const PcKey& key, KeyModifiers modifiers) {
  switch (key.kind) {
    case KeyKind::letter:
    case KeyKind::character:
      return true;
    case KeyKind::keypad:
      // Shift reverses Num Lock, so text is expected when just one of the two is on. Otherwise the
      // key acts as a cursor key and no text should be waited for.
      return modifiers.num_lock != modifiers.shift;  // a digit, or the decimal sign
    case KeyKind::command:
    case KeyKind::silent:
      return false;
  }
  return false;
}

}  // namespace

KeyModifiers key_modifiers(std::uint16_t sdl_modifiers, bool right_alt_is_alt) {
  // The KMOD masks for Shift, Ctrl and Alt cover the left and right key together, so testing for
  // any common bit accepts either side.
  const auto has = [sdl_modifiers](unsigned mask) { return (sdl_modifiers & mask) != 0; };
  return {
      .shift = has(KMOD_SHIFT),
      .ctrl = has(KMOD_CTRL),
      .alt = has(KMOD_LALT) || (right_alt_is_alt && has(KMOD_RALT)),
      .caps_lock = has(KMOD_CAPS),
      .num_lock = has(KMOD_NUM),
  };
}

std::span<const PcKey> pc_key_table() { return key_table; }

const PcKey* find_pc_key(SDL_Scancode scancode) {
  const auto slot = static_cast<std::size_t>(scancode);
  // A negative scancode becomes a huge unsigned number in the cast, so this one bound check covers
  // both ends. The pointer returned refers to the constant table and stays valid for the whole
  // run, which lets KeyTranslator keep it between events.
  if (slot >= row_index.size() || row_index[slot] < 0) return nullptr;
  return &key_table[static_cast<std::size_t>(row_index[slot])];
}

std::optional<KeyPress> table_key(const PcKey& key, SDL_Keycode keycode, KeyModifiers modifiers) {
  if (key.kind == KeyKind::silent) {
    // Alone a silent key gives nothing; only Ctrl+Break has a code.
    if (modifiers.ctrl && !modifiers.alt && key.ctrl != no_code) {
      return console::key_press(key.ctrl, key.scan);
    }
    return std::nullopt;
  }

  std::uint16_t code = no_code;
  // Alt is tested before Ctrl, so with both held the Alt column is used.
  if (modifiers.alt) {
    code = key.alt;
  } else if (modifiers.ctrl) {
    if (key.kind != KeyKind::command && keycode >= SDLK_a && keycode <= SDLK_z) {
      // SDL's letter keycodes are the ASCII values, so 'a' gives 1 and 'c' gives 3. The letter
      // comes from the layout but the scan code from the key's position: where the Q position
      // types 'a', Ctrl with it gives 1 and the scan code of Q.
      return KeyPress{static_cast<std::uint8_t>(keycode - SDLK_a + 1), key.scan};
    }
    code = key.ctrl;
  } else {
    bool shifted = modifiers.shift;
    // Caps Lock and Shift cancel each other, and only on letter keys: with both on, 'a' uses its
    // plain code, while '1' still uses its shifted one.
    if (key.kind == KeyKind::letter && modifiers.caps_lock) shifted = !shifted;
    if (key.kind == KeyKind::keypad && modifiers.num_lock) shifted = !shifted;
    code = shifted ? key.shift : key.plain;
  }
  return console::key_press(code, key.scan);
}

void KeyTranslator::key_down(SDL_Scancode scancode, SDL_Keycode keycode,
                             std::uint16_t sdl_modifiers) {
  // The previous press may still be waiting for text. It has to be reported before this one, or
  // the two keys would reach the buffer in the wrong order or the first would be lost.
  settle_held_key();
  const PcKey* key = find_pc_key(scancode);
  // Nothing is held for an unknown key, so text that follows it is still taken, as text without a
  // key.
  if (key == nullptr) return;

  // The right Alt is left out at first so that an AltGr combination is held for its text. When the
  // press goes to the table after all, the modifiers are worked out again with the right Alt
  // counted.
  const KeyModifiers modifiers = key_modifiers(sdl_modifiers, /*right_alt_is_alt=*/false);
  if (!modifiers.ctrl && !modifiers.alt && takes_layout_text(*key, modifiers)) {
    held_ = HeldKey{key, keycode, sdl_modifiers, /*awaiting_text=*/true};
    return;
  }
  push(table_key(*key, keycode, key_modifiers(sdl_modifiers, /*right_alt_is_alt=*/true)));
  // The key stays recorded although it has been pushed, so that text_input can recognise text
  // belonging to it and drop it instead of reporting the press twice.
  held_ = HeldKey{key, keycode, sdl_modifiers, /*awaiting_text=*/false};
}

void KeyTranslator::text_input(std::string_view utf8) {
  const std::optional<HeldKey> held = held_;
  // One press answers for one text event. Clearing it here means that further text without a new
  // press is treated as coming from an input method.
  held_.reset();
  if (held && !held->awaiting_text) return;  // the key was reported by the table

  std::optional<KeyPress> table_result;
  if (held)
    table_result = table_key(*held->key, held->keycode, key_modifiers(held->sdl_modifiers, false));
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
  while (!bytes.empty()) {
    const console::Utf8Start start = console::utf8_start(bytes);
    // A malformed start may have a valid length of 0; stepping at least one byte keeps the loop
    // from standing still.
    bytes = bytes.subspan(std::max<std::size_t>(start.valid_length, 1));
    if (!start.complete()) continue;  // malformed: skipped
    const auto code = console::code_page_437(start.character);
    if (code && table_result) {
      // The character comes from the text and the scan code from the key. An é typed by its own
      // key gives 0x82, its code page 437 byte, with that key's scan code. If the text has several
      // characters, each is pushed with the same scan code.
      push(KeyPress{*code, table_result->scan});
    } else if (code) {
      push(KeyPress{*code, 0});  // typed through an input method: no key is known
    } else {
      // A character code page 437 lacks: the key's own code, if there is one.
      push(table_result.value_or(console::unmapped_character));
    }
  }
}

// Call this only when the batch has been read to its end. Between a press and its text it would
// report the table's key, and the text would then be pushed as a second key.
void KeyTranslator::events_done() { settle_held_key(); }

void KeyTranslator::settle_held_key() {
  if (held_ && held_->awaiting_text) {
    // No text came (a dead key, or text input is off): the right Alt is Alt.
    push(table_key(*held_->key, held_->keycode, key_modifiers(held_->sdl_modifiers, true)));
  }
  // This also forgets a key that was already reported, so its mark for dropping text does not
  // reach the next press or batch.
  held_.reset();
}

void KeyTranslator::push(std::optional<KeyPress> key) {
  // An empty result, such as Shift pressed alone, adds nothing. The buffer belongs to the caller
  // and must outlive the translator, which keeps only a pointer to it.
  if (key) buffer_->push(*key);
}

}  // namespace arcdemo::platform
