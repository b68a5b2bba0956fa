#pragma once
// Turns SDL's key events into the keys of the PC keyboard service: a
// character code and a scan code per key, in the type-ahead buffer.
//
// One table does the work: one row per SDL scancode gives the PC scan code
// and the service's four codes for the key (plain, with Shift, Ctrl, Alt),
// each as a 16-bit word: scan code in the high byte, character code in the
// low byte, as the PC keys in console/pc_keys.h have them. Characters beyond
// ASCII take their code page 437 bytes.
//
// Printable characters follow the user's keyboard layout: SDL reports them
// as text right after the key press, and that text's character replaces the
// table's one. With Ctrl or the left Alt the table decides alone; the right
// Alt decides only when no text follows (on many layouts it is AltGr).

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console/keyboard.h"
#include "console/pc_keys.h"
#include "platform/key_buffer.h"

namespace arcdemo::platform {

using console::no_code;

enum class KeyKind : std::uint8_t {
  letter,     // a character key whose case follows Caps Lock
  character,  // a character key; the layout may give another character
  keypad,     // a digit with Num Lock on, a cursor key with it off
  command,    // the same result under every layout (Enter, F1, Home, ...)
  silent,     // gives nothing by itself (Shift, the locks, Print Screen, Pause)
};

struct PcKey {
  SDL_Scancode sdl_scancode = SDL_SCANCODE_UNKNOWN;
  std::uint8_t scan = 0;  // the key's PC scan code
  KeyKind kind = KeyKind::silent;
  std::uint16_t plain = no_code;
  std::uint16_t shift = no_code;
  std::uint16_t ctrl = no_code;
  std::uint16_t alt = no_code;
};

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps_lock = false;
  bool num_lock = false;
};

// The modifiers SDL reports; the right Alt counts as Alt only when asked.
KeyModifiers key_modifiers(std::uint16_t sdl_modifiers, bool right_alt_is_alt);

// Every row of the key table, for inspection.
std::span<const PcKey> pc_key_table();
// The row of an SDL scancode, or null for a key the PC keyboard lacks.
const PcKey* find_pc_key(SDL_Scancode scancode);

// The key the service reports for a press by the table alone, or none when
// the press gives nothing. A combination without a code of its own still
// gives a key: character 0 and the key's scan code. Ctrl with a key whose
// layout character is a letter gives that letter's control code, so Ctrl+A
// is 01 under every layout.
std::optional<console::KeyPress> table_key(const PcKey& key, SDL_Keycode keycode,
                                           KeyModifiers modifiers);

// Feeds SDL's key events, in order, to the key buffer. A key press that may
// be followed by its text is held until the text arrives or the batch of
// events ends.
class KeyTranslator {
 public:
  explicit KeyTranslator(KeyBuffer& buffer) : buffer_(&buffer) {}

  // A key press or one of its repeats.
  void key_down(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t sdl_modifiers);
  // The text (UTF-8) that the layout gave for the last key press, or text
  // from an input method with no key press of its own.
  void text_input(std::string_view utf8);
  // No more events for now: a key still waiting for its text takes the
  // table's character.
  void events_done();

 private:
  struct HeldKey {
    const PcKey* key = nullptr;
    SDL_Keycode keycode = SDLK_UNKNOWN;
    std::uint16_t sdl_modifiers = 0;
    bool awaiting_text = false;  // false: already reported; its text is dropped
  };

  void settle_held_key();
  void push(std::optional<console::KeyPress> key);

  KeyBuffer* buffer_;
  std::optional<HeldKey> held_;
};

}  // namespace arcdemo::platform
