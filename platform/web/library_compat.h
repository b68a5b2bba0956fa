#pragma once
// Included ahead of every source file when building with emscripten: its
// C++ library (3.1.6) lacks std::bit_cast, which its compiler can do.

#include <version>

#if !defined(__cpp_lib_bit_cast)
#include <bit>
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
