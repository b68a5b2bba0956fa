#include "platform/sdl_keys.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace arcdemo::platform {
namespace {

using console::KeyPress;

constexpr std::uint16_t word(std::uint8_t scan, std::uint8_t character) {
  return static_cast<std::uint16_t>(scan << 8 | character);
}

// a..z give 61..7A, with Shift (or Caps Lock) 41..5A, with Ctrl 01..1A; with
// Alt only the scan code.
constexpr PcKey letter_key(SDL_Scancode scancode, std::uint8_t scan, char lower) {
  const auto c = static_cast<std::uint8_t>(lower);
  return {scancode,
          scan,
          KeyKind::letter,
          word(scan, c),
          word(scan, static_cast<std::uint8_t>(c - 0x20)),
          word(scan, static_cast<std::uint8_t>(c - 0x60)),
          word(scan, 0)};
}

// F1..F10 are scan codes 3B..44; with Shift 54..5D, Ctrl 5E..67, Alt 68..71.
constexpr PcKey function_key(SDL_Scancode scancode, int index) {
  const auto scan = static_cast<std::uint8_t>(0x3B + index);
  return {scancode,
          scan,
          KeyKind::command,
          word(scan, 0),
          word(static_cast<std::uint8_t>(0x54 + index), 0),
          word(static_cast<std::uint8_t>(0x5E + index), 0),
          word(static_cast<std::uint8_t>(0x68 + index), 0)};
}

constexpr PcKey silent_key(SDL_Scancode scancode, std::uint8_t scan) {
  return {scancode, scan, KeyKind::silent, no_code, no_code, no_code, no_code};
}

using enum KeyKind;

// clang-format off
constexpr std::array key_table{
    //    SDL scancode                 scan  kind       plain   shift   ctrl    alt
    PcKey{SDL_SCANCODE_ESCAPE,         0x01, command,   0x011B, 0x011B, 0x011B, 0x0100},
    PcKey{SDL_SCANCODE_1,              0x02, character, 0x0231, 0x0221, no_code, 0x7800},
    PcKey{SDL_SCANCODE_2,              0x03, character, 0x0332, 0x0340, 0x0300, 0x7900},
    PcKey{SDL_SCANCODE_3,              0x04, character, 0x0433, 0x0423, no_code, 0x7A00},
    PcKey{SDL_SCANCODE_4,              0x05, character, 0x0534, 0x0524, no_code, 0x7B00},
    PcKey{SDL_SCANCODE_5,              0x06, character, 0x0635, 0x0625, no_code, 0x7C00},
    PcKey{SDL_SCANCODE_6,              0x07, character, 0x0736, 0x075E, 0x071E, 0x7D00},
    PcKey{SDL_SCANCODE_7,              0x08, character, 0x0837, 0x0826, no_code, 0x7E00},
    PcKey{SDL_SCANCODE_8,              0x09, character, 0x0938, 0x092A, no_code, 0x7F00},
    PcKey{SDL_SCANCODE_9,              0x0A, character, 0x0A39, 0x0A28, no_code, 0x8000},
    PcKey{SDL_SCANCODE_0,              0x0B, character, 0x0B30, 0x0B29, no_code, 0x8100},
    PcKey{SDL_SCANCODE_MINUS,          0x0C, character, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    PcKey{SDL_SCANCODE_EQUALS,         0x0D, character, 0x0D3D, 0x0D2B, no_code, 0x8300},
    PcKey{SDL_SCANCODE_BACKSPACE,      0x0E, command,   0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    PcKey{SDL_SCANCODE_TAB,            0x0F, command,   0x0F09, 0x0F00, 0x9400, 0xA500},
    letter_key(SDL_SCANCODE_Q, 0x10, 'q'), letter_key(SDL_SCANCODE_W, 0x11, 'w'),
    letter_key(SDL_SCANCODE_E, 0x12, 'e'), letter_key(SDL_SCANCODE_R, 0x13, 'r'),
    letter_key(SDL_SCANCODE_T, 0x14, 't'), letter_key(SDL_SCANCODE_Y, 0x15, 'y'),
    letter_key(SDL_SCANCODE_U, 0x16, 'u'), letter_key(SDL_SCANCODE_I, 0x17, 'i'),
    letter_key(SDL_SCANCODE_O, 0x18, 'o'), letter_key(SDL_SCANCODE_P, 0x19, 'p'),
    PcKey{SDL_SCANCODE_LEFTBRACKET,    0x1A, character, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},
    PcKey{SDL_SCANCODE_RIGHTBRACKET,   0x1B, character, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},
    PcKey{SDL_SCANCODE_RETURN,         0x1C, command,   0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    letter_key(SDL_SCANCODE_A, 0x1E, 'a'), letter_key(SDL_SCANCODE_S, 0x1F, 's'),
    letter_key(SDL_SCANCODE_D, 0x20, 'd'), letter_key(SDL_SCANCODE_F, 0x21, 'f'),
    letter_key(SDL_SCANCODE_G, 0x22, 'g'), letter_key(SDL_SCANCODE_H, 0x23, 'h'),
    letter_key(SDL_SCANCODE_J, 0x24, 'j'), letter_key(SDL_SCANCODE_K, 0x25, 'k'),
    letter_key(SDL_SCANCODE_L, 0x26, 'l'),
    PcKey{SDL_SCANCODE_SEMICOLON,      0x27, character, 0x273B, 0x273A, no_code, 0x2700},
    PcKey{SDL_SCANCODE_APOSTROPHE,     0x28, character, 0x2827, 0x2822, no_code, 0x2800},
    PcKey{SDL_SCANCODE_GRAVE,          0x29, character, 0x2960, 0x297E, no_code, 0x2900},
    PcKey{SDL_SCANCODE_BACKSLASH,      0x2B, character, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
    // The key left of Enter on ISO keyboards sits where Backslash is.
    PcKey{SDL_SCANCODE_NONUSHASH,      0x2B, character, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
    letter_key(SDL_SCANCODE_Z, 0x2C, 'z'), letter_key(SDL_SCANCODE_X, 0x2D, 'x'),
    letter_key(SDL_SCANCODE_C, 0x2E, 'c'), letter_key(SDL_SCANCODE_V, 0x2F, 'v'),
    letter_key(SDL_SCANCODE_B, 0x30, 'b'), letter_key(SDL_SCANCODE_N, 0x31, 'n'),
    letter_key(SDL_SCANCODE_M, 0x32, 'm'),
    PcKey{SDL_SCANCODE_COMMA,          0x33, character, 0x332C, 0x333C, no_code, 0x3300},
    PcKey{SDL_SCANCODE_PERIOD,         0x34, character, 0x342E, 0x343E, no_code, 0x3400},
    PcKey{SDL_SCANCODE_SLASH,          0x35, character, 0x352F, 0x353F, no_code, 0x3500},
    PcKey{SDL_SCANCODE_SPACE,          0x39, character, 0x3920, 0x3920, 0x3920, 0x3920},
    // The extra key of 102-key keyboards, beside the left Shift.
    PcKey{SDL_SCANCODE_NONUSBACKSLASH, 0x56, character, 0x565C, 0x567C, no_code, no_code},
    function_key(SDL_SCANCODE_F1, 0), function_key(SDL_SCANCODE_F2, 1),
    function_key(SDL_SCANCODE_F3, 2), function_key(SDL_SCANCODE_F4, 3),
    function_key(SDL_SCANCODE_F5, 4), function_key(SDL_SCANCODE_F6, 5),
    function_key(SDL_SCANCODE_F7, 6), function_key(SDL_SCANCODE_F8, 7),
    function_key(SDL_SCANCODE_F9, 8), function_key(SDL_SCANCODE_F10, 9),
    PcKey{SDL_SCANCODE_F11,            0x85, command,   0x8500, 0x8700, 0x8900, 0x8B00},
    PcKey{SDL_SCANCODE_F12,            0x86, command,   0x8600, 0x8800, 0x8A00, 0x8C00},
    // The separate cursor block reports character E0.
    PcKey{SDL_SCANCODE_INSERT,         0x52, command,   0x52E0, 0x52E0, 0x92E0, 0xA200},
    PcKey{SDL_SCANCODE_HOME,           0x47, command,   0x47E0, 0x47E0, 0x77E0, 0x9700},
    PcKey{SDL_SCANCODE_PAGEUP,         0x49, command,   0x49E0, 0x49E0, 0x84E0, 0x9900},
    PcKey{SDL_SCANCODE_DELETE,         0x53, command,   0x53E0, 0x53E0, 0x93E0, 0xA300},
    PcKey{SDL_SCANCODE_END,            0x4F, command,   0x4FE0, 0x4FE0, 0x75E0, 0x9F00},
    PcKey{SDL_SCANCODE_PAGEDOWN,       0x51, command,   0x51E0, 0x51E0, 0x76E0, 0xA100},
    PcKey{SDL_SCANCODE_UP,             0x48, command,   0x48E0, 0x48E0, 0x8DE0, 0x9800},
    PcKey{SDL_SCANCODE_LEFT,           0x4B, command,   0x4BE0, 0x4BE0, 0x73E0, 0x9B00},
    PcKey{SDL_SCANCODE_DOWN,           0x50, command,   0x50E0, 0x50E0, 0x91E0, 0xA000},
    PcKey{SDL_SCANCODE_RIGHT,          0x4D, command,   0x4DE0, 0x4DE0, 0x74E0, 0x9D00},
    // Keypad: the "plain" column is Num Lock off, the "shift" column Num Lock
    // on (Shift swaps them). Keypad / and Enter report scan code E0.
    PcKey{SDL_SCANCODE_KP_DIVIDE,      0x35, character, 0xE02F, 0xE02F, 0x9500, 0xA400},
    PcKey{SDL_SCANCODE_KP_MULTIPLY,    0x37, character, 0x372A, 0x372A, 0x9600, 0x3700},
    PcKey{SDL_SCANCODE_KP_MINUS,       0x4A, character, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    PcKey{SDL_SCANCODE_KP_PLUS,        0x4E, character, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    PcKey{SDL_SCANCODE_KP_ENTER,       0x1C, command,   0xE00D, 0xE00D, 0xE00A, 0xA600},
    PcKey{SDL_SCANCODE_KP_7,           0x47, keypad,    0x4700, 0x4737, 0x7700, no_code},
    PcKey{SDL_SCANCODE_KP_8,           0x48, keypad,    0x4800, 0x4838, 0x8D00, no_code},
    PcKey{SDL_SCANCODE_KP_9,           0x49, keypad,    0x4900, 0x4939, 0x8400, no_code},
    PcKey{SDL_SCANCODE_KP_4,           0x4B, keypad,    0x4B00, 0x4B34, 0x7300, no_code},
    PcKey{SDL_SCANCODE_KP_5,           0x4C, keypad,    0x4C00, 0x4C35, 0x8F00, no_code},
    PcKey{SDL_SCANCODE_KP_6,           0x4D, keypad,    0x4D00, 0x4D36, 0x7400, no_code},
    PcKey{SDL_SCANCODE_KP_1,           0x4F, keypad,    0x4F00, 0x4F31, 0x7500, no_code},
    PcKey{SDL_SCANCODE_KP_2,           0x50, keypad,    0x5000, 0x5032, 0x9100, no_code},
    PcKey{SDL_SCANCODE_KP_3,           0x51, keypad,    0x5100, 0x5133, 0x7600, no_code},
    PcKey{SDL_SCANCODE_KP_0,           0x52, keypad,    0x5200, 0x5230, 0x9200, no_code},
    PcKey{SDL_SCANCODE_KP_PERIOD,      0x53, keypad,    0x5300, 0x532E, 0x9300, no_code},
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
  index.fill(-1);
  for (std::size_t row = 0; row < key_table.size(); ++row) {
    index[static_cast<std::size_t>(key_table[row].sdl_scancode)] = static_cast<std::int16_t>(row);
  }
  return index;
}
constexpr auto row_index = build_row_index();

// Code page 437 from 80 to FF.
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

KeyPress from_word(std::uint16_t code) {
  return {static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8)};
}

bool takes_layout_text(const PcKey& key, KeyModifiers modifiers) {
  switch (key.kind) {
    case KeyKind::letter:
    case KeyKind::character:
      return true;
    case KeyKind::keypad:
      return modifiers.num_lock != modifiers.shift;  // a digit, or the decimal sign
    case KeyKind::command:
    case KeyKind::silent:
      return false;
  }
  return false;
}

// Decodes one character from the front of `text`, or none for a malformed
// sequence (its first byte is skipped).
std::optional<char32_t> next_character(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text.front());
  std::size_t length = 1;
  char32_t value = lead;
  if (lead >= 0xF0 && lead < 0xF8) {
    length = 4;
    value = lead & 0x07U;
  } else if (lead >= 0xE0) {
    length = 3;
    value = lead & 0x0FU;
  } else if (lead >= 0xC0) {
    length = 2;
    value = lead & 0x1FU;
  } else if (lead >= 0x80) {
    text.remove_prefix(1);
    return std::nullopt;
  }
  if (lead >= 0xF8 || text.size() < length) {
    text.remove_prefix(1);
    return std::nullopt;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0U) != 0x80U) {
      text.remove_prefix(1);
      return std::nullopt;
    }
    value = value << 6 | (next & 0x3FU);
  }
  text.remove_prefix(length);
  return value;
}

}  // namespace

KeyModifiers key_modifiers(std::uint16_t sdl_modifiers, bool right_alt_is_alt) {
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
  if (slot >= row_index.size() || row_index[slot] < 0) return nullptr;
  return &key_table[static_cast<std::size_t>(row_index[slot])];
}

std::optional<KeyPress> table_key(const PcKey& key, SDL_Keycode keycode, KeyModifiers modifiers) {
  if (key.kind == KeyKind::silent) {
    // Alone a silent key gives nothing; only Ctrl+Break has a code.
    if (modifiers.ctrl && !modifiers.alt && key.ctrl != no_code) return from_word(key.ctrl);
    return std::nullopt;
  }

  std::uint16_t code = no_code;
  if (modifiers.alt) {
    code = key.alt;
  } else if (modifiers.ctrl) {
    if (key.kind != KeyKind::command && keycode >= SDLK_a && keycode <= SDLK_z) {
      return KeyPress{static_cast<std::uint8_t>(keycode - SDLK_a + 1), key.scan};
    }
    code = key.ctrl;
  } else {
    bool shifted = modifiers.shift;
    if (key.kind == KeyKind::letter && modifiers.caps_lock) shifted = !shifted;
    if (key.kind == KeyKind::keypad && modifiers.num_lock) shifted = !shifted;
    code = shifted ? key.shift : key.plain;
  }
  if (code == no_code) return KeyPress{0, key.scan};
  return from_word(code);
}

std::optional<std::uint8_t> code_page_437(char32_t character) {
  if (character < 0x80) return static_cast<std::uint8_t>(character);
  const auto* found = std::ranges::find(code_page_437_upper, character);
  if (found == code_page_437_upper.end()) return std::nullopt;
  return static_cast<std::uint8_t>(0x80 + (found - code_page_437_upper.begin()));
}

void KeyTranslator::key_down(SDL_Scancode scancode, SDL_Keycode keycode,
                             std::uint16_t sdl_modifiers) {
  settle_held_key();
  const PcKey* key = find_pc_key(scancode);
  if (key == nullptr) return;

  const KeyModifiers modifiers = key_modifiers(sdl_modifiers, /*right_alt_is_alt=*/false);
  if (!modifiers.ctrl && !modifiers.alt && takes_layout_text(*key, modifiers)) {
    held_ = HeldKey{key, keycode, sdl_modifiers, /*awaiting_text=*/true};
    return;
  }
  push(table_key(*key, keycode, key_modifiers(sdl_modifiers, /*right_alt_is_alt=*/true)));
  held_ = HeldKey{key, keycode, sdl_modifiers, /*awaiting_text=*/false};
}

void KeyTranslator::text_input(std::string_view utf8) {
  const std::optional<HeldKey> held = held_;
  held_.reset();
  if (held && !held->awaiting_text) return;  // the key was reported by the table

  std::optional<KeyPress> table_result;
  if (held)
    table_result = table_key(*held->key, held->keycode, key_modifiers(held->sdl_modifiers, false));
  while (!utf8.empty()) {
    const auto character = next_character(utf8);
    if (!character) continue;
    const auto code = code_page_437(*character);
    if (code && table_result) {
      push(KeyPress{*code, table_result->scan});
    } else if (code) {
      push(KeyPress{*code, 0});  // typed through an input method: no key is known
    } else if (table_result) {
      push(table_result);  // a character code page 437 lacks: the key's own code
    }
  }
}

void KeyTranslator::events_done() { settle_held_key(); }

void KeyTranslator::settle_held_key() {
  if (held_ && held_->awaiting_text) {
    // No text came (a dead key, or text input is off): the right Alt is Alt.
    push(table_key(*held_->key, held_->keycode, key_modifiers(held_->sdl_modifiers, true)));
  }
  held_.reset();
}

void KeyTranslator::push(std::optional<KeyPress> key) {
  if (key) buffer_->push(*key);
}

}  // namespace arcdemo::platform
