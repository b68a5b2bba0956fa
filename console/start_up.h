#pragma once
// The decisions that start-up takes from what the system reports.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/host.h"

namespace arcdemo::console {

enum class VersionVerdict {
  return_at_once,  // below 2.0: back to the system, printing nothing
  too_old,         // below 2.10: the fatal start-up error R6004
  accepted,
};

VersionVerdict judge_system_version(SystemVersion version);

// The first environment string whose first five characters are "NO87=":
// its value with the leading spaces skipped (possibly empty). Nothing when
// no string begins so.
std::optional<std::string_view> find_no87(std::span<const std::string> environment);

// The firmware's keyboard data counts only on machine models up to FCh and
// on model FEh; other models count as having no enhanced keyboard.
bool enhanced_keyboard_present(std::uint8_t machine_model, bool keyboard_data_enhanced);

}  // namespace arcdemo::console
