#include "platform/window/x11_connection.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <utility>

namespace arcdemo::platform {
namespace {

// Xlib's handler takes no user data, so the action has to live in a static.
// Xlib calls it on the thread that uses the display, the program's only one.
DisplayLostAction& display_lost_action() {
  static DisplayLostAction action;
  return action;
}

int on_connection_lost(::Display* /*display*/) {
  std::fputs("arcdemo: the connection to the X display was lost\n", stderr);
  if (const DisplayLostAction& action = display_lost_action()) action();
  return 0;  // Xlib ends the process when this returns
}

}  // namespace

void set_display_lost_action(DisplayLostAction action) {
  display_lost_action() = std::move(action);
}

void watch_x11_connection() { XSetIOErrorHandler(on_connection_lost); }

int x11_connection_descriptor(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return -1;
  }
  return ConnectionNumber(info.info.x11.display);
}

}  // namespace arcdemo::platform
