#include "platform/x11_connection.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

namespace arcdemo::platform {
namespace {

// Xlib's handler takes no user data, so the action has to live in a static.
std::atomic<DisplayLostAction> display_lost_action{nullptr};

int on_connection_lost(::Display* /*display*/) {
  std::fputs("arcdemo: the connection to the X display was lost\n", stderr);
  if (const DisplayLostAction action = display_lost_action.load()) action();
  return 0;  // Xlib ends the process when this returns
}

}  // namespace

void set_display_lost_action(DisplayLostAction action) { display_lost_action.store(action); }

void watch_x11_connection() { XSetIOErrorHandler(on_connection_lost); }

}  // namespace arcdemo::platform
