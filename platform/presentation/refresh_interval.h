#pragma once
// How often the window and the page show what was drawn: about one monitor
// refresh, so the picture grows while the scene runs.

#include <chrono>

namespace arcdemo::platform {

inline constexpr std::chrono::milliseconds refresh_interval{16};

}  // namespace arcdemo::platform
