#pragma once
// What the page's address asks for. Its query parameters take the place of
// the environment that a desktop run reads:
//   ?sweep_ms=N    as ARCDEMO_SWEEP_MS: each sweep lasts at least N ms, 0 as
//                  fast as the page goes; without it, the period pace
//   ?scale=K       as ARCDEMO_SCALE: the picture is enlarged at most K times
//   ?NO87=text     the environment string NO87=text, byte for byte up to
//                  the first NUL, where an environment string ends
// Pure functions of the query string, so they can be checked without a page.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/presentation/environment_settings.h"

namespace arcdemo::platform::web {

// The value of the first parameter called `name` in a query ("a=1&b=%20"
// without the '?'), percent-decoded byte for byte with '+' as a blank; a
// parameter without '=' has the empty value. None when it is not there.
std::optional<std::string> query_value(std::string_view query, std::string_view name);

// The page's own pace, that of the PC the demonstration was made for: about
// half a second a sweep, so that the whole picture grows over a minute.
constexpr int period_sweep_ms = ARCDEMO_PERIOD_SWEEP_MS;

struct PageSettings {
  WindowSettings window;                 // scale and sweep_ms; never full screen
  std::vector<std::string> environment;  // "NO87=..." when asked for
  std::vector<std::string> warnings;     // one line each, naming the parameter
};

// `query` as the address holds it, with or without its leading '?'.
PageSettings page_settings(std::string_view query);

}  // namespace arcdemo::platform::web
