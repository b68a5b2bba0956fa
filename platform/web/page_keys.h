#pragma once
// The page's key events as the PC keyboard service's keys, through the PC
// key module (console/pc_keyboard/pc_keys.h).
//
// KeyboardEvent.code names the key's place on the keyboard ("KeyA", "F1",
// "Numpad7"); a table gives each place its PC key. KeyboardEvent.key is what
// the user's layout typed there: for a key that types a character, that
// character, in code page 437, replaces the table's own, so that the
// characters follow the layout. With Ctrl or Alt the table decides alone;
// AltGr (the layout's third level) types characters like no modifier.

#include <optional>
#include <span>
#include <string_view>

#include "console/pc_keyboard/key_table.h"
#include "console/keyboard.h"
#include "platform/web/page.h"

namespace arcdemo::platform::web {

// A row of the page's key table: the PC key of a KeyboardEvent.code.
struct PagePcKey : console::TableKey {
  std::string_view code;
};

// Every row of the table, for inspection.
std::span<const PagePcKey> page_key_table();
// The row of a KeyboardEvent.code, or null for a key the PC keyboard lacks.
const PagePcKey* find_page_key(std::string_view code);

// None for a key that puts nothing in the PC's buffer (Shift alone, the
// locks, a dead key that waits for the next one).
std::optional<console::KeyPress> pc_key(const PageKeyEvent& event);

}  // namespace arcdemo::platform::web
