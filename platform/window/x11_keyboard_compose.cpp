/*
 * Finds out whether a keyboard can begin a compose sequence by fetching the X server's whole key
 * table and testing each symbol in it. The fetch is kept apart from the test, which needs no
 * display.
 */
#include "platform/window/x11_keyboard_compose.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <vector>

namespace arcdemo::platform {

bool keysym_starts_compose(std::uint32_t keysym) {
  // The dead keys are one block of the keypad-function symbols, from
  // dead_grave to the last one Xlib names so far, with room for more.
  constexpr std::uint32_t first_dead_key = XK_dead_grave;
  // Exclusive bound: 0xFE9F still counts as a dead key, 0xFEA0 does not.
  constexpr std::uint32_t after_dead_keys = 0xFEA0;
  return keysym == XK_Multi_key || (keysym >= first_dead_key && keysym < after_dead_keys);
}

bool keysyms_can_compose(std::span<const std::uint32_t> keysyms) {
  return std::any_of(keysyms.begin(), keysyms.end(), keysym_starts_compose);
}

std::optional<bool> x11_keyboard_can_compose() {
  ::Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::nullopt;
  int first_keycode = 0;
  int last_keycode = 0;
  XDisplayKeycodes(display, &first_keycode, &last_keycode);
  int per_keycode = 0;
  KeySym* mapping = XGetKeyboardMapping(display, static_cast<KeyCode>(first_keycode),
                                        last_keycode - first_keycode + 1, &per_keycode);
  std::optional<bool> can_compose;
  if (mapping != nullptr) {
    // The table holds per_keycode symbols for each keycode, both ends included: keycodes 8 to 255
    // with 7 symbols each give 248 * 7 = 1736.
    const auto count = static_cast<std::size_t>(last_keycode - first_keycode + 1) *
                       static_cast<std::size_t>(per_keycode);
    std::vector<std::uint32_t> keysyms(count);
    // KeySym is an unsigned long, often 64 bits wide, so the symbols are copied into 32-bit
    // elements for the span.
    std::transform(mapping, mapping + count, keysyms.begin(),
                   [](KeySym keysym) { return static_cast<std::uint32_t>(keysym); });
    can_compose = keysyms_can_compose(keysyms);
    XFree(mapping);
  }
  XCloseDisplay(display);
  // Still empty if the server returned no table, so a failed query is not taken for "no".
  return can_compose;
}

}  // namespace arcdemo::platform
