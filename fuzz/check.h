#pragma once
// The fuzz targets' assertion: a failed property aborts with its text, so the
// fuzzer keeps the input and says which property broke.

#include <cstdio>
#include <cstdlib>

#define check(condition) ::arcdemo::fuzzing::check_that((condition), #condition)

namespace arcdemo::fuzzing {

inline void check_that(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

}  // namespace arcdemo::fuzzing
