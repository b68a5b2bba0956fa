/*
 * Asks for a frame callback on the window's surface and polls the connection until it fires, time
 * runs out or the connection fails. The callback sits on an event queue of its own, so waiting
 * here runs none of SDL's handlers.
 */
#include "platform/window/wayland_frame.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <wayland-client.h>

#include <cstdint>

namespace arcdemo::platform {
namespace {

using Clock = std::chrono::steady_clock;

const wl_callback_listener frame_listener{
    .done = [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};

// Reads the display's events for at most `timeout` and dispatches those of
// `queue` alone; SDL's own stay in its queue. False once the connection has
// failed.
bool dispatch_queue_for(wl_display* display, wl_event_queue* queue, Clock::duration timeout) {
  // Preparing a read fails while the queue still holds events, so these are dispatched first.
  while (wl_display_prepare_read_queue(display, queue) != 0) {
    if (wl_display_dispatch_queue_pending(display, queue) < 0) return false;
  }
  // Sends the buffered requests, among them the commit; unsent, they could get no answer during
  // the poll.
  wl_display_flush(display);
  pollfd readable{wl_display_get_fd(display), POLLIN, 0};
  // Rounded up: 0.3 ms left polls for 1 ms, where 0 would return at once and keep the caller's
  // loop spinning.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
  if (poll(&readable, 1, static_cast<int>(ms)) > 0) {
    wl_display_read_events(display);
  } else {
    // A prepared read must be either done or cancelled, or other readers of the display would wait
    // for it.
    wl_display_cancel_read(display);
  }
  return wl_display_dispatch_queue_pending(display, queue) >= 0;
}

}  // namespace

bool wait_until_wayland_shows(SDL_Window* window, std::chrono::milliseconds limit) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) {
    return false;
  }
  wl_display* const display = info.info.wl.display;
  wl_surface* const surface = info.info.wl.surface;
  wl_event_queue* const queue = wl_display_create_queue(display);
  auto* const surface_on_queue = static_cast<wl_surface*>(wl_proxy_create_wrapper(surface));
  // An object made through the wrapper inherits its queue, so this comes before the frame request;
  // the surface itself stays on SDL's queue.
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(surface_on_queue), queue);

  bool shown = false;
  wl_callback* const frame = wl_surface_frame(surface_on_queue);
  wl_callback_add_listener(frame, &frame_listener, &shown);
  // A commit without a new buffer: it only hands the callback over.
  wl_surface_commit(surface);
  const auto deadline = Clock::now() + limit;
  for (auto now = Clock::now(); !shown && now < deadline; now = Clock::now()) {
    if (!dispatch_queue_for(display, queue, deadline - now)) break;
  }
  // The queue goes last, once no proxy is attached to it.
  wl_callback_destroy(frame);
  wl_proxy_wrapper_destroy(surface_on_queue);
  wl_event_queue_destroy(queue);
  return shown;
}

}  // namespace arcdemo::platform
