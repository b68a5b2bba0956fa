#include "platform/window/x11_connection.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <string>
#include <utility>

#include "platform/posix/posix_io.h"

namespace arcdemo::platform {
namespace {

// Xlib's handlers take no user data, so the action has to live in a static.
// Xlib calls them on the thread that uses the display, the program's only one.
DisplayLostAction& display_lost_action() {
  static DisplayLostAction action;
  return action;
}

using ErrorHandler = int (*)(::Display*, XErrorEvent*);
ErrorHandler xlib_error_handler = nullptr;  // Xlib's own, which ends the process

int on_connection_lost(::Display* /*display*/) {
  write_error_line("arcdemo: the connection to the X display was lost");
  if (const DisplayLostAction& action = display_lost_action()) action();
  return 0;  // Xlib ends the process when this returns
}

int on_request_refused(::Display* display, XErrorEvent* error) {
  write_error_line("arcdemo: the X display refused a request (error " +
                   std::to_string(error->error_code) + ", request " +
                   std::to_string(error->request_code) + "." + std::to_string(error->minor_code) +
                   ")");
  if (const DisplayLostAction& action = display_lost_action()) action();
  return xlib_error_handler != nullptr ? xlib_error_handler(display, error) : 0;
}

}  // namespace

void set_display_lost_action(DisplayLostAction action) {
  display_lost_action() = std::move(action);
}

void watch_x11_connection() {
  XSetIOErrorHandler(on_connection_lost);
  const ErrorHandler previous = XSetErrorHandler(on_request_refused);
  if (previous != on_request_refused) xlib_error_handler = previous;
}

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
