/*
 * Compares and trims setting text one char at a time, by the C library's character classes.
 */
#include "platform/presentation/setting_words.h"

#include <algorithm>
#include <cctype>

namespace arcdemo::platform {

// Giving both ends makes names of different length unequal instead of reading past the shorter
// one.
bool same_name(std::string_view a, std::string_view b) {
  // The iterator forms: emscripten's C++ library has no std::ranges algorithms.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::string_view trimmed(std::string_view text) {
  // isspace is undefined for negative values, hence the cast.
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace arcdemo::platform
