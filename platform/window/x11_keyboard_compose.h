#pragma once
// Whether the keyboard of an X display can start a compose sequence, the
// only use of the table of sequences that Xlib's input method loads: some
// key must give a dead key (dead_acute, ...) or the Compose key (Multi_key).

#include <cstdint>
#include <optional>
#include <span>

namespace arcdemo::platform {

// Whether typing this key symbol starts a compose sequence.
bool keysym_starts_compose(std::uint32_t keysym);

// Whether any of the key symbols does.
bool keysyms_can_compose(std::span<const std::uint32_t> keysyms);

// Asks the X display (DISPLAY) over a connection of its own, closed again;
// none when it cannot be reached.
std::optional<bool> x11_keyboard_can_compose();

}  // namespace arcdemo::platform
