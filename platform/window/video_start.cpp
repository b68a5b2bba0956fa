#include "platform/window/video_start.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/presentation/environment_settings.h"
#include "platform/window/video_driver_choice.h"
#include "platform/window/video_start_environment.h"
#include "platform/window/wayland_display.h"
#include "platform/window/x11_connection.h"

namespace arcdemo::platform {
namespace {

// How long a refusal may last before the start gives up, and the pauses
// between the tries: from 20 ms, doubled each time, at most 200 ms. A busy
// machine's X server has kept refusing for longer than the 200 ms that five
// tries took before.
constexpr auto start_patience = std::chrono::seconds(2);
constexpr auto first_retry_pause = std::chrono::milliseconds(20);
constexpr auto longest_retry_pause = std::chrono::milliseconds(200);

// Whether SDL tries X11 before any Wayland driver. Only then may the start
// leave out the compose table with an empty one (/dev/null): xkbcommon, with
// which the Wayland driver reads the table, refuses that file and says so on
// standard error.
bool x11_tried_before_wayland(const std::vector<std::string>& drivers) {
  for (const std::string& driver : drivers) {
    if (is_wayland_driver(driver)) return false;
    if (SDL_strcasecmp(driver.c_str(), "x11") == 0) return true;
  }
  return false;
}

// The video drivers the user named in SDL_VIDEODRIVER, if any.
std::optional<std::string_view> user_requested_drivers() {
  const auto requested = process_environment("SDL_VIDEODRIVER");
  if (!requested || requested->empty()) return std::nullopt;
  return requested;
}

}  // namespace

SdlVideo::Start SdlVideo::start_video() {
  if (started_) return Start::started;
  // The program handles SIGINT and SIGTERM itself.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Drivers named in SDL_VIDEODRIVER are the user's choice; otherwise SDL
  // tries only those that can work here, so that no probe of a display that
  // is not there writes to standard error or waits.
  const auto requested = user_requested_drivers();
  std::vector<std::string> to_try;
  if (requested) {
    to_try = driver_list(*requested);
  } else {
    std::vector<std::string> compiled;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) compiled.emplace_back(SDL_GetVideoDriver(i));
    std::error_code error;
    const bool render_devices = std::filesystem::exists(render_devices_directory, error);
    to_try = video_drivers_to_try(compiled, process_environment, render_devices);
    if (to_try.empty()) {
      SDL_SetError("no display named in DISPLAY or WAYLAND_DISPLAY");
      return Start::no_driver_here;
    }
  }
  const bool wayland_tried = std::any_of(to_try.begin(), to_try.end(), is_wayland_driver);
  to_try = drivers_for_wayland_offer(to_try, wayland_tried ? ask_wayland_display() : std::nullopt,
                                     requested.has_value());
  if (to_try.empty() && wayland_tried) {
    SDL_SetError("the Wayland display has no seat, without which SDL cannot use it");
    return Start::no_driver_here;
  }
  const std::string drivers = joined_driver_list(to_try);
  // Over SDL_VIDEODRIVER too, which may name a driver left out; a list
  // without a name SDL reads as it is.
  if (!drivers.empty()) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
  }
  // From the first X call on, a display lost is the program's to answer.
  watch_x11_connection();
  bool started = false;
  {
    const ScopedEnvironment quiet_start(
        video_start_environment(actual_video_start_surroundings(x11_tried_before_wayland(to_try))));
    started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  // The choice is this start's: the next one looks at the surroundings again.
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (!started) return Start::failed;
  started_ = true;
  return Start::started;
}

SdlVideo::Start SdlVideo::start_display(std::string& failure) {
  if (const Start start = start_video(); start != Start::started) {
    failure = std::string("no video: ") + SDL_GetError();
    return start;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!video_driver_shows_picture(driver, user_requested_drivers())) {
    failure = std::string("no display reached, only SDL's ") + driver + " driver";
  } else if (SDL_GetNumVideoDisplays() < 1) {
    failure = "no display";
  } else {
    return Start::started;
  }
  stop();
  return Start::failed;
}

void SdlVideo::stop() {
  if (!started_) return;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  started_ = false;
}

bool SdlVideo::start_with_window(const std::function<bool()>& create_window, std::string& failure) {
  // An X server that has just lost a client may refuse the next one, or its
  // window, for a moment, and SDL then falls back to a driver without
  // picture: try again before giving up.
  const auto give_up_at = std::chrono::steady_clock::now() + start_patience;
  for (auto pause = first_retry_pause;; pause = std::min(2 * pause, longest_retry_pause)) {
    const Start start = start_display(failure);
    if (start == Start::started) {
      if (create_window()) return true;
      failure = std::string("no window: ") + SDL_GetError();
      stop();
    }
    if (start == Start::no_driver_here || std::chrono::steady_clock::now() >= give_up_at) {
      return false;
    }
    std::this_thread::sleep_for(pause);
  }
}

}  // namespace arcdemo::platform
