#pragma once
// The window's icon as PNG bytes: the 128-pixel rendering of
// packaging/arcdemo.svg, built into the program (platform/window/CMakeLists.txt).

#include <cstdint>
#include <span>

namespace arcdemo::platform {

std::span<const std::uint8_t> window_icon_png();

}  // namespace arcdemo::platform
