#pragma once
// A Wayland compositor shows a surface's new content at its next repaint,
// not when the client commits it: a window destroyed right after its last
// commit is never shown with it. Before the window closes, the program asks
// for a frame callback and waits for it: it comes with the repaint that
// shows what was committed.

#include <chrono>

struct SDL_Window;

namespace arcdemo::platform {

// Waits at most `limit` for the compositor to show what the window's surface
// committed last. True once shown; false at once when the window is not on
// Wayland, or after `limit` (a window that is hidden gets no repaint).
bool wait_until_wayland_shows(SDL_Window* window, std::chrono::milliseconds limit);

}  // namespace arcdemo::platform
