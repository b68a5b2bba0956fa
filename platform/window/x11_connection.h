#pragma once
// What happens when the connection to the X server breaks in mid-run (the
// server ends, the network goes away). Xlib then ends the process itself,
// with exit status 1, right after its handler returns; atexit handlers run.
// The action set here runs first, so it can restore the terminal and end the
// process its own way.

#include <functional>

struct SDL_Window;

namespace arcdemo::platform {

using DisplayLostAction = std::function<void()>;

// Replaces the action; an empty one leaves only the one-line message on
// stderr.
void set_display_lost_action(DisplayLostAction action);

// Installs the handler into Xlib. Done by the window when SDL runs on X11.
void watch_x11_connection();

// The descriptor of the X connection that shows the window, or -1 when the
// window is not on X11.
int x11_connection_descriptor(SDL_Window* window);

}  // namespace arcdemo::platform
