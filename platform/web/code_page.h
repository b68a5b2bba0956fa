#pragma once
// The character that the PC's text screen shows for a byte.

#include <cstdint>

namespace arcdemo::platform::web {

char32_t screen_glyph(std::uint8_t byte);

}  // namespace arcdemo::platform::web
