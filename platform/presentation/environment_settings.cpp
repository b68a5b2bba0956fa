/*
 * Turns text values from a lookup function into window settings, a key source and decisions about
 * video drivers. Each parser starts from the defaults and changes one only for a value it accepts:
 * a rejected value leaves the default and adds a warning, while an empty one counts as unset. Only
 * process_environment reads the real environment. Of the two driver functions, one filters
 * candidates by name and the other judges the driver that is already current.
 */
#include "platform/presentation/environment_settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>

#include "platform/presentation/setting_words.h"
#include "platform/presentation/shown_text.h"
#include "platform/presentation/window_viewport.h"

namespace arcdemo::platform {
namespace {

constexpr std::string_view scale_variable = "ARCDEMO_SCALE";
constexpr std::string_view fullscreen_variable = "ARCDEMO_FULLSCREEN";
constexpr std::string_view sweep_variable = "ARCDEMO_SWEEP_MS";
constexpr std::string_view keys_variable = "ARCDEMO_KEYS";

// Digits only: no sign, no spaces, no trailing text.
std::optional<int> parse_whole_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars accepts a minus sign, and "-0" gives 0, which the value < 0 test misses, so the
  // first character is checked too. "12x" stops before the end, and a number too large for int
  // comes back as an error.
  if (error != std::errc{} || stop != end || value < 0 || text.front() == '-') return std::nullopt;
  return value;
}

// A value as a warning shows it: escaped (shown_text), and only its first
// shown_value_bytes bytes, so that the line stays short.
constexpr std::size_t shown_value_bytes = 40;

// The cut comes before the escaping, so no escape is split; 40 bytes can grow to 160 characters at
// most.
std::string shown_value(std::string_view value) {
  return shown_text(value.substr(0, shown_value_bytes));
}

std::string ignored_value(std::string_view name, std::string_view value,
                          std::string_view expected) {
  std::string line = "arcdemo: ignoring ";
  line.append(name).append("=\"").append(shown_value(value)).append("\"");
  // The size counts the raw bytes, before escaping: a value of 50 bytes ends in "... (50 bytes,
  // expected ...)".
  if (value.size() > shown_value_bytes) {
    line.append("... (").append(std::to_string(value.size())).append(" bytes, ");
  } else {
    line.append(" (");
  }
  line.append("expected ").append(expected).append(")");
  return line;
}

}  // namespace

ParsedWindowSettings parse_window_settings(const EnvironmentLookup& lookup,
                                           const SettingName& shown_name) {
  ParsedWindowSettings parsed;
  const auto ignored = [&](std::string_view variable, std::string_view value,
                           std::string_view expected) {
    // Calling an empty std::function throws, and shown_name is empty by default, hence the test.
    return ignored_value(shown_name ? shown_name(variable) : std::string(variable), value,
                         expected);
  };

  if (const auto text = lookup(scale_variable); text && !text->empty()) {
    const auto scale = parse_whole_number(*text);
    // "0" parses but is below the range, so it warns just as "9" does.
    if (scale && *scale >= 1 && *scale <= largest_window_scale) {
      parsed.settings.scale = scale;
    } else {
      const std::string expected =
          "a whole number from 1 to " + std::to_string(largest_window_scale);
      parsed.warnings.push_back(ignored(scale_variable, *text, expected));
    }
  }

  if (const auto text = lookup(fullscreen_variable); text && !text->empty()) {
    if (*text == "1") {
      parsed.settings.fullscreen = true;
    } else if (*text != "0") {
      parsed.warnings.push_back(ignored(fullscreen_variable, *text, "1 or 0"));
    }
  }

  if (const auto text = lookup(sweep_variable); text && !text->empty()) {
    const auto sweep_ms = parse_whole_number(*text);
    // No lower bound is needed, as parse_whole_number never gives a negative number: 60000 is
    // kept, 60001 warns.
    if (sweep_ms && *sweep_ms <= longest_sweep_ms) {
      parsed.settings.sweep_ms = *sweep_ms;
    } else {
      const std::string expected =
          "a number of milliseconds from 0 to " + std::to_string(longest_sweep_ms);
      parsed.warnings.push_back(ignored(sweep_variable, *text, expected));
    }
  }

  return parsed;
}

ParsedKeySource parse_key_source(const EnvironmentLookup& lookup) {
  ParsedKeySource parsed;
  if (const auto text = lookup(keys_variable); text && !text->empty()) {
    // The match is exact: "Window" warns and leaves window_alone false.
    if (*text == "window") {
      parsed.window_alone = true;
    } else {
      parsed.warnings.push_back(ignored_value(keys_variable, *text, "window"));
    }
  }
  return parsed;
}

// getenv needs a terminated string, which a view does not promise, hence the copy of the name. The
// result points into the environment itself, so it must not be kept across a change to that
// variable.
std::optional<std::string_view> process_environment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? std::optional<std::string_view>(value) : std::nullopt;
}

std::vector<std::string> video_drivers_to_try(const std::vector<std::string>& compiled,
                                              const EnvironmentLookup& lookup,
                                              bool render_devices) {
  // A variable that is set but empty counts as no display.
  const auto named = [&](std::string_view variable) {
    const auto value = lookup(variable);
    return value && !value->empty();
  };
  const bool x11_display = named("DISPLAY");
  const bool wayland_display = named("WAYLAND_DISPLAY") || named("WAYLAND_SOCKET");
  std::vector<std::string> drivers;
  for (const std::string& driver : compiled) {
    // A driver that no rule names is kept, and the order stays that of compiled. With only DISPLAY
    // set and no render devices, x11, wayland, kmsdrm, dummy comes down to x11.
    if (same_name(driver, "x11") && !x11_display) continue;
    if (same_name(driver, "wayland") && !wayland_display) continue;
    if (same_name(driver, "kmsdrm") && !render_devices) continue;
    if (same_name(driver, "offscreen") || same_name(driver, "dummy") || same_name(driver, "evdev"))
      continue;
    drivers.push_back(driver);
  }
  return drivers;
}

bool video_driver_shows_picture(std::string_view current_driver,
                                std::optional<std::string_view> requested_drivers) {
  constexpr std::array<std::string_view, 2> drivers_without_picture{"offscreen", "dummy"};
  const bool shows_nothing =
      std::any_of(drivers_without_picture.begin(), drivers_without_picture.end(),
                  [&](std::string_view name) { return same_name(name, current_driver); });
  if (!shows_nothing) return true;
  if (!requested_drivers) return false;

  std::string_view rest = *requested_drivers;
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    // For the last name comma is npos, and substr then takes all that is left. With "x11, Dummy"
    // and the current driver "dummy", the second round trims " Dummy" and matches.
    if (same_name(trimmed(rest.substr(0, comma)), current_driver)) return true;
    if (comma == std::string_view::npos) break;
    // Reached only with a comma found: npos + 1 would wrap to 0, remove nothing and loop forever.
    rest.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace arcdemo::platform
