/*
 * Reads the run's settings from the page's query string. Each known parameter is looked up and
 * decoded first, then offered to the shared window settings parser under its environment
 * variable's name. The pace is settled afterwards, because the page has a default of its own, and
 * NO87 is passed on as an environment string.
 */
#include "platform/web/page_settings.h"

#include <array>
#include <utility>

namespace arcdemo::platform::web {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A '%' not followed by two hexadecimal digits stays as it is.
std::string percent_decoded(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      bytes.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 &&
               hex_digit(text[i + 2]) >= 0) {
      // For "%4a" this gives 4 * 16 + 10 = 74, the letter J; the digits are then skipped.
      bytes.push_back(static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2])));
      i += 2;
    } else {
      bytes.push_back(c);
    }
  }
  return bytes;
}

// The page's parameter for each setting the window reads from the environment.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> parameter_of_variable{{
    {"ARCDEMO_SCALE", "scale"},
    {"ARCDEMO_SWEEP_MS", "sweep_ms"},
}};
// The index of sweep_ms in the table above; it must follow any change of order there.
constexpr std::size_t sweep_parameter = 1;

}  // namespace

std::optional<std::string> query_value(std::string_view query, std::string_view name) {
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view parameter = query.substr(0, end);
    const std::size_t equals = parameter.find('=');
    // The name is decoded before the comparison, so "%73cale=2" is found as scale. Splitting comes
    // before decoding, so an encoded '&' or '=' stays part of its name or value.
    if (percent_decoded(parameter.substr(0, equals)) == name) {
      if (equals == std::string_view::npos) return std::string();
      return percent_decoded(parameter.substr(equals + 1));
    }
    if (end == std::string_view::npos) break;
    query.remove_prefix(end + 1);
  }
  return std::nullopt;
}

PageSettings page_settings(std::string_view query) {
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  PageSettings page;
  // Owns the decoded text while the parser's lookup hands out views into it, so it must outlive
  // the parse.
  std::array<std::optional<std::string>, parameter_of_variable.size()> values;
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = query_value(query, parameter_of_variable[i].second);
  }
  ParsedWindowSettings parsed = parse_window_settings(
      [&](std::string_view variable) -> std::optional<std::string_view> {
        for (std::size_t i = 0; i < values.size(); ++i) {
          if (parameter_of_variable[i].first == variable && values[i]) return *values[i];
        }
        return std::nullopt;
      },
      [](std::string_view variable) {
        for (const auto& [environment_name, parameter] : parameter_of_variable) {
          if (environment_name == variable) return std::string(parameter);
        }
        return std::string(variable);
      });
  page.window = parsed.settings;
  page.warnings = std::move(parsed.warnings);
  // Unset, empty or refused: the period pace. Only an explicit 0 runs flat out.
  const std::optional<std::string>& sweep = values[sweep_parameter];
  // The sweep value is parsed once more by itself, so that a warning here can only be about it. In
  // the first parse a bad scale would also leave a warning, and would wrongly reset a good pace.
  const bool sweep_refused =
      sweep && !sweep->empty() &&
      !parse_window_settings([&](std::string_view variable) -> std::optional<std::string_view> {
         if (variable == parameter_of_variable[sweep_parameter].first) return *sweep;
         return std::nullopt;
       }).warnings.empty();
  if (!sweep || sweep->empty() || sweep_refused) page.window.sweep_ms = period_sweep_ms;
  if (const auto no87 = query_value(query, "NO87")) {
    page.environment.push_back("NO87=" + no87->substr(0, no87->find('\0')));
  }
  return page;
}

}  // namespace arcdemo::platform::web
