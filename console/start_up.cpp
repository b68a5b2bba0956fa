/*
 * Turns the system's version, environment and machine model into start-up decisions, keeping no
 * state.
 */
#include "console/start_up.h"

#include <algorithm>

namespace arcdemo::console {

VersionVerdict judge_system_version(SystemVersion version) {
  if (version.major < 2) return VersionVerdict::return_at_once;
  if (version.major == 2 && version.minor < 10) return VersionVerdict::too_old;
  return VersionVerdict::accepted;
}

std::optional<std::string_view> find_no87(std::span<const std::string> environment) {
  constexpr std::string_view name = "NO87=";
  for (const std::string& entry : environment) {
    const std::string_view text = entry;
    if (!text.starts_with(name)) continue;
    std::string_view value = text.substr(name.size());
    // An empty or all-space value yields npos, which min cuts to the size so that remove_prefix
    // stays in range; the view still points into the caller's string.
    value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
    return value;
  }
  return std::nullopt;
}

bool enhanced_keyboard_present(std::uint8_t machine_model, bool keyboard_data_enhanced) {
  // FDh and FFh fail here, whatever the data flag says.
  const bool model_has_keyboard_data = machine_model <= 0xFC || machine_model == 0xFE;
  return model_has_keyboard_data && keyboard_data_enhanced;
}

}  // namespace arcdemo::console
