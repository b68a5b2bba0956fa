#pragma once
// Environment variables set only while SDL starts its video, so that its
// start leaves out what cannot serve the window:
//  - the locale's table of compose sequences, which Xlib's input method
//    parses as it opens, at a cost that the start under Xvfb shows
//    (bench/start_figures.py): left out when no key of the X keyboard can
//    start a sequence and the user named no table of their own
//    (XCOMPOSEFILE, ~/.XCompose);
//  - the "autolaunch" of a D-Bus session bus for the X display, which SDL's
//    request for the session bus (for input methods) sets off when no bus is
//    known (DBUS_SESSION_BUS_ADDRESS, $XDG_RUNTIME_DIR/bus): it would start a
//    bus that outlives the program and on which no input method can wait.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/presentation/environment_settings.h"

namespace arcdemo::platform {

// The surroundings of the start, as questions, so that the choice can be
// checked without them. keyboard_can_compose is asked only when it matters
// (X11 is tried, no table of the user's); none: the display could not be
// asked.
struct VideoStartSurroundings {
  EnvironmentLookup environment;
  std::function<bool(const std::string& path)> file_exists;
  std::function<std::optional<bool>()> keyboard_can_compose;
  bool x11_tried = false;  // SDL tries X11, and before any Wayland driver
};

using EnvironmentAssignments = std::vector<std::pair<std::string, std::string>>;

// The variables to set while the video starts.
EnvironmentAssignments video_start_environment(const VideoStartSurroundings& surroundings);

// Sets the variables for its lifetime; each gets its old value (or its
// absence) back at the end.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const EnvironmentAssignments& assignments);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> previous_;
};

// The questions asked of this process and machine.
VideoStartSurroundings actual_video_start_surroundings(bool x11_tried);

}  // namespace arcdemo::platform
