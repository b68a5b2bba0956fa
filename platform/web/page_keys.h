#pragma once
// The page's key events as the PC keyboard service's keys, through the PC
// key module (console/pc_keyboard/).
//
// KeyboardEvent.code names the physical key ("KeyA", "F1", "Numpad7"); a
// list of rows gives each its place on the PC keyboard. KeyboardEvent.key is
// what the user's layout typed there: for a key that types a character, that
// character, in code page 437, replaces the place's own, so that the
// characters follow the layout. With Ctrl or Alt the place decides alone;
// AltGr (the layout's third level) types characters like no modifier.

#include <optional>
#include <span>
#include <string_view>

#include "console/keyboard.h"
#include "console/pc_keyboard/pc_key_places.h"
#include "platform/web/page.h"

namespace arcdemo::platform::web {

// Every row of the page's list, for inspection.
std::span<const console::HostKeyRow<std::string_view>> page_key_rows();
// The place of a KeyboardEvent.code, or null for a key the PC keyboard lacks.
const console::PcKeyPlace* page_key_place(std::string_view code);

// None for a key that puts nothing in the PC's buffer (Shift alone, the
// locks, a dead key that waits for the next one).
std::optional<console::KeyPress> page_key_press(const PageKeyEvent& event);

}  // namespace arcdemo::platform::web
