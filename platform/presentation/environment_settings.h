#pragma once
// The environment variables that tune the window, read as plain strings so
// that their parsing can be checked without a process environment:
//   ARCDEMO_SCALE=K        the window starts at K times 640x480 (K = 1..8)
//   ARCDEMO_FULLSCREEN=1   the picture fills the desktop
//   ARCDEMO_SWEEP_MS=N     each sweep of arcs takes at least N milliseconds
//                          (0 to a minute; unset or 0: as fast as it goes)
//   ARCDEMO_KEYS=window    the keys from the window alone (parse_key_source)
// A value that cannot be used is ignored with a one-line warning.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace arcdemo::platform {

// The longest sweep that may be asked for. A longer one would leave the
// picture standing still for longer than anyone watches.
constexpr int longest_sweep_ms = 60'000;

struct WindowSettings {
  std::optional<int> scale;  // none: chosen from the desktop's size
  bool fullscreen = false;
  int sweep_ms = 0;  // 0: draw as fast as possible
  // The drawing operations over which a sweep's time is spread; the scene's
  // arcs of one sweep, set by the program, not by the environment.
  int operations_per_sweep = 0;
  friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// A variable's value, or none when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string_view>(std::string_view name)>;

struct ParsedWindowSettings {
  WindowSettings settings;
  std::vector<std::string> warnings;  // one line each, without a line end
};

// The name a warning gives a variable: the page names its query parameter.
using SettingName = std::function<std::string(std::string_view variable)>;

ParsedWindowSettings parse_window_settings(const EnvironmentLookup& lookup,
                                           const SettingName& shown_name = {});

// Where the keys come from, ARCDEMO_KEYS: "window", the window alone, with
// standard input not read and its terminal left as it is (a menu entry's
// choice: its standard input is /dev/null, whose end would end the run);
// unset or empty, the window and standard input.
struct ParsedKeySource {
  bool window_alone = false;
  std::vector<std::string> warnings;  // one line each, without a line end
};
ParsedKeySource parse_key_source(const EnvironmentLookup& lookup);

// Whether the video driver SDL started counts as a real display. SDL falls
// back to drivers that show nothing ("offscreen", "dummy") when it reaches no
// display; those count only when the user named them in SDL_VIDEODRIVER (a
// comma-separated list), which is how a run without a screen is asked for.
bool video_driver_shows_picture(std::string_view current_driver,
                                std::optional<std::string_view> requested_drivers);

// The video drivers for SDL to try when SDL_VIDEODRIVER names none: those of
// `compiled` (SDL's own, in its order of preference) that can show a picture
// here. X11 needs DISPLAY, Wayland WAYLAND_DISPLAY or WAYLAND_SOCKET (SDL's
// Wayland probe complains on standard error when it finds none), KMSDRM the
// kernel's graphics devices (render_devices: /dev/dri exists); the drivers
// without picture are left out. Empty: no display can be reached.
std::vector<std::string> video_drivers_to_try(const std::vector<std::string>& compiled,
                                              const EnvironmentLookup& lookup, bool render_devices);

// Where the kernel's graphics devices would be.
constexpr const char* render_devices_directory = "/dev/dri";

// The process environment as an EnvironmentLookup.
std::optional<std::string_view> process_environment(std::string_view name);

}  // namespace arcdemo::platform
