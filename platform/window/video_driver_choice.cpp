/*
 * Splits a comma-separated driver string into names, fits such a list to a Wayland offer, and
 * joins names back into one string. Fitting only removes or moves entries and never adds one.
 * Driver names are compared through same_name().
 */
#include "platform/window/video_driver_choice.h"

#include <algorithm>
#include <cctype>

#include "platform/presentation/setting_words.h"

namespace arcdemo::platform {

std::vector<std::string> driver_list(std::string_view drivers) {
  std::vector<std::string> names;
  while (!drivers.empty()) {
    // With no comma left, find() gives npos and substr() takes the whole rest. Blank entries are
    // dropped: "x11,,dummy" gives two names.
    const auto comma = drivers.find(',');
    if (const auto name = trimmed(drivers.substr(0, comma)); !name.empty())
      names.emplace_back(name);
    if (comma == std::string_view::npos) break;
    drivers.remove_prefix(comma + 1);
  }
  return names;
}

std::string joined_driver_list(const std::vector<std::string>& drivers) {
  std::string list;
  for (const std::string& driver : drivers) list += (list.empty() ? "" : ",") + driver;
  return list;
}

bool is_wayland_driver(std::string_view driver) { return same_name(driver, "wayland"); }

std::vector<std::string> drivers_for_wayland_offer(std::vector<std::string> drivers,
                                                   const std::optional<WaylandDisplayOffer>& offer,
                                                   bool users_order) {
  if (!offer) return drivers;
  const auto wayland = std::find_if(drivers.begin(), drivers.end(),
                                    [](const std::string& d) { return is_wayland_driver(d); });
  if (wayland == drivers.end()) return drivers;
  // Holds for a user's own order too, and can leave the list empty.
  if (!offer->has_seat) {
    drivers.erase(std::remove_if(drivers.begin(), drivers.end(),
                                 [](const std::string& d) { return is_wayland_driver(d); }),
                  drivers.end());
    return drivers;
  }
  if (!users_order && offer->largest_output_scale > 1) {
    const auto x11 = std::find_if(drivers.begin(), drivers.end(),
                                  [](const std::string& d) { return same_name(d, "x11"); });
    // Without an x11 entry, x11 is end() and nothing moves. Otherwise Wayland takes its position
    // and the entries between shift by one: x11,dummy,wayland becomes wayland,x11,dummy.
    if (x11 < wayland) std::rotate(x11, wayland, wayland + 1);
  }
  return drivers;
}

}  // namespace arcdemo::platform
