#pragma once
// What happens when the X display is lost: the connection breaks (the
// server ends, the network goes away) or the server refuses a request that
// nobody was prepared for (a BadValue while the renderer is made). Xlib's
// own handlers would write their text and end the process with status 1;
// the action set here runs instead, so that it can end the run its own way
// (error 5, the terminal put back). Without an action, Xlib's handlers act
// as they would, after one line on stderr.

#include <functional>

struct SDL_Window;

namespace arcdemo::platform {

using DisplayLostAction = std::function<void()>;

// Replaces the action; an empty one leaves only the one-line message on
// stderr.
void set_display_lost_action(DisplayLostAction action);

// Installs the handlers into Xlib. Done by the window before its first X
// call, whichever video driver SDL then takes; handlers that SDL or the GL
// library put in place for a while come before them.
void watch_x11_connection();

// The descriptor of the X connection that shows the window, or -1 when the
// window is not on X11.
int x11_connection_descriptor(SDL_Window* window);

}  // namespace arcdemo::platform
