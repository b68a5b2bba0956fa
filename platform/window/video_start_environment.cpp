/*
 * Chooses the environment variables that SDL's video start should see, then applies and later
 * undoes them. The choice looks at the surroundings only through the functions handed to it and
 * returns plain name and value pairs. ScopedEnvironment writes such pairs into the process
 * environment and restores it when destroyed, so the object must live across the whole video
 * start.
 */
#include "platform/window/video_start_environment.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/window/x11_keyboard_compose.h"

namespace arcdemo::platform {
namespace {

// An empty table: Xlib's input method reads it instead of the locale's.
constexpr const char* empty_compose_table = "/dev/null";
// A bus address of no known kind: libdbus fails at once, without a launch.
constexpr const char* no_session_bus = "disabled:";

bool set(const EnvironmentLookup& lookup, const char* name) {
  const auto value = lookup(name);
  // A variable that exists but is empty counts as not set.
  return value && !value->empty();
}

bool user_named_compose_table(const VideoStartSurroundings& s) {
  if (set(s.environment, "XCOMPOSEFILE")) return true;
  const auto home = s.environment("HOME");
  return home && !home->empty() && s.file_exists(std::string(*home) + "/.XCompose");
}

bool session_bus_known(const VideoStartSurroundings& s) {
  if (set(s.environment, "DBUS_SESSION_BUS_ADDRESS")) return true;
  const auto runtime = s.environment("XDG_RUNTIME_DIR");
  return runtime && !runtime->empty() && s.file_exists(std::string(*runtime) + "/bus");
}

}  // namespace

EnvironmentAssignments video_start_environment(const VideoStartSurroundings& surroundings) {
  EnvironmentAssignments assignments;
  // Only a definite "no" replaces the table: an unreachable display gives nullopt, which is not
  // equal to false, so the locale's table stays.
  if (surroundings.x11_tried && !user_named_compose_table(surroundings) &&
      surroundings.keyboard_can_compose() == std::optional<bool>(false)) {
    assignments.emplace_back("XCOMPOSEFILE", empty_compose_table);
  }
  if (!session_bus_known(surroundings)) {
    assignments.emplace_back("DBUS_SESSION_BUS_ADDRESS", no_session_bus);
  }
  return assignments;
}

ScopedEnvironment::ScopedEnvironment(const EnvironmentAssignments& assignments) {
  for (const auto& [name, value] : assignments) {
    const auto old = process_environment(name);
    previous_.emplace_back(name, old ? std::optional<std::string>(*old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }
}

ScopedEnvironment::~ScopedEnvironment() {
  // Reverse order matters when a name is listed twice: with A=1 set to 2, then 3, the saved values
  // are 1 and 2, and restoring 2 before 1 ends at 1.
  for (auto entry = previous_.rbegin(); entry != previous_.rend(); ++entry) {
    if (entry->second) {
      setenv(entry->first.c_str(), entry->second->c_str(), 1);
    } else {
      unsetenv(entry->first.c_str());
    }
  }
}

VideoStartSurroundings actual_video_start_surroundings(bool x11_tried) {
  return {process_environment,
          [](const std::string& path) {
            // With an error_code, a failed check yields false instead of an exception.
            std::error_code error;
            return std::filesystem::exists(path, error);
          },
          x11_keyboard_can_compose, x11_tried};
}

}  // namespace arcdemo::platform
