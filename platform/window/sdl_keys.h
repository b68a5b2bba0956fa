#pragma once
// Turns SDL's key events into the keys of the PC keyboard service: a
// character code and a scan code per key, in the type-ahead buffer.
//
// One list of rows does the work: each row gives an SDL scancode its place on
// the PC keyboard (console/pc_keyboard/pc_key_places.h): the PC scan code and
// the service's four codes for the key (plain, with Shift, Ctrl, Alt).
// Characters beyond ASCII take their code page 437 bytes.
//
// Printable characters follow the user's keyboard layout: SDL reports them
// as text right after the key press, and that text's character replaces the
// place's one. With Ctrl or the left Alt the place decides alone; the right
// Alt decides only when no text follows (on many layouts it is AltGr).

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console/keyboard.h"
#include "console/pc_keyboard/pc_key_places.h"
#include "console/pc_keyboard/pc_keys.h"
#include "platform/presentation/key_buffer.h"

namespace arcdemo::platform {

using console::KeyKind;
using console::KeyModifiers;
using console::no_code;

// The modifiers SDL reports; the right Alt counts as Alt only when asked.
KeyModifiers key_modifiers(std::uint16_t sdl_modifiers, bool right_alt_is_alt);

// Every row of the window's list, for inspection.
std::span<const console::HostKeyRow<SDL_Scancode>> window_key_rows();
// The place of an SDL scancode, or null for a key the PC keyboard lacks.
const console::PcKeyPlace* window_key_place(SDL_Scancode scancode);

// console::press_at for a press, the layout's letter taken from SDL's keycode.
std::optional<console::KeyPress> press_at(const console::PcKeyPlace& place, SDL_Keycode keycode,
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
  // No more events for now: a key still waiting for its text takes its
  // place's character.
  void events_done();

 private:
  struct HeldKey {
    const console::PcKeyPlace* place = nullptr;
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
