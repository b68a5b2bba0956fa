#include "platform/web/page_keys.h"

namespace arcdemo::platform::web {

// Until the portable key module is in: a printable ASCII key gives its
// character, every other key (but the modifiers) a key without one.
std::optional<console::KeyPress> pc_key(const PageKeyEvent& event) {
  if (event.key == "Shift" || event.key == "Control" || event.key == "Alt" ||
      event.key == "AltGraph" || event.key == "Meta" || event.key == "CapsLock" ||
      event.key == "NumLock" || event.key == "ScrollLock") {
    return std::nullopt;
  }
  if (event.key.size() == 1 && event.key[0] >= 0x20 && event.key[0] < 0x7F) {
    return console::KeyPress{static_cast<std::uint8_t>(event.key[0]), 0};
  }
  return console::KeyPress{0, 0x01};
}

}  // namespace arcdemo::platform::web
