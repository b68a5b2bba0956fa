#pragma once
// Names for the cases of parameterised tests, as CTest lists them: letters,
// digits and underscores only, so that a text like " 2" or "x11, offscreen"
// still names its case readably.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace arcdemo::tests {

inline std::string case_name(std::string_view text) {
  if (text.empty()) return "empty";
  std::string name;
  for (const char c : text) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
      name += c;
    } else if (c == ' ') {
      name += "space";
    } else if (c == '-') {
      name += "minus";
    } else if (c == '.') {
      name += "point";
    } else if (c == ',') {
      name += "comma";
    } else {
      name += "x";
    }
  }
  return name;
}

// For INSTANTIATE_TEST_SUITE_P over cases that carry a `name`.
template <typename Case>
std::string case_name(const testing::TestParamInfo<Case>& info) {
  return case_name(info.param.name);
}

}  // namespace arcdemo::tests
