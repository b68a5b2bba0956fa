#include "platform/window/video_driver_choice.h"

#include <algorithm>
#include <cctype>

namespace arcdemo::platform {
namespace {

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::vector<std::string> driver_list(std::string_view drivers) {
  std::vector<std::string> names;
  while (!drivers.empty()) {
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
  if (!offer->has_seat) {
    drivers.erase(std::remove_if(drivers.begin(), drivers.end(),
                                 [](const std::string& d) { return is_wayland_driver(d); }),
                  drivers.end());
    return drivers;
  }
  if (!users_order && offer->largest_output_scale > 1) {
    const auto x11 = std::find_if(drivers.begin(), drivers.end(),
                                  [](const std::string& d) { return same_name(d, "x11"); });
    if (x11 < wayland) std::rotate(x11, wayland, wayland + 1);
  }
  return drivers;
}

}  // namespace arcdemo::platform
