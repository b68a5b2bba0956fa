#pragma once
// The PC keyboard service's key for one of the page's key events.

#include <optional>

#include "console/keyboard.h"
#include "platform/web/page.h"

namespace arcdemo::platform::web {

// None for a key that puts nothing in the PC's buffer (Shift alone, the locks).
std::optional<console::KeyPress> pc_key(const PageKeyEvent& event);

}  // namespace arcdemo::platform::web
