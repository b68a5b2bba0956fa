/*
 * Turns a key's place and the modifiers held into the key press to report. Alt is tested before
 * Ctrl, and Shift and the locks count only when neither is held.
 */
#include "console/pc_keyboard/pc_key_places.h"

namespace arcdemo::console {

bool takes_layout_text(KeyKind kind, KeyModifiers modifiers) {
  switch (kind) {
    case KeyKind::letter:
    case KeyKind::character:
      return true;
    case KeyKind::keypad:
      // Shift reverses Num Lock, so exactly one of them must be on.
      return modifiers.num_lock != modifiers.shift;  // a digit, or the decimal sign
    case KeyKind::command:
    case KeyKind::silent:
      return false;
  }
  return false;
}

std::optional<KeyPress> press_at(const PcKeyPlace& place, std::optional<char> layout_letter,
                                 KeyModifiers modifiers) {
  const PcKeyCodes& codes = place.codes;
  // Silent keys must leave here, since key_press would turn their no_code into a press with the
  // bare scan code.
  if (place.kind == KeyKind::silent) {
    // Alone a silent key gives nothing; only Ctrl+Break has a code.
    if (modifiers.ctrl && !modifiers.alt && codes.ctrl != no_code) {
      return key_press(codes.ctrl, codes.scan);
    }
    return std::nullopt;
  }

  std::uint16_t code = no_code;
  if (modifiers.alt) {
    code = codes.alt;
  } else if (modifiers.ctrl) {
    if (place.kind != KeyKind::command && layout_letter) {
      // Needs a lower-case letter: 'c' gives 3.
      return KeyPress{static_cast<std::uint8_t>(*layout_letter - 'a' + 1), codes.scan};
    }
    code = codes.ctrl;
  } else {
    bool shifted = modifiers.shift;
    if (place.kind == KeyKind::letter && modifiers.caps_lock) shifted = !shifted;
    if (place.kind == KeyKind::keypad && modifiers.num_lock) shifted = !shifted;
    code = shifted ? codes.shift : codes.plain;
  }
  return key_press(code, codes.scan);
}

}  // namespace arcdemo::console
