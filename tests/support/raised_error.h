#pragma once
// An error sink for tests: a raised error becomes a C++ exception that the
// test can catch and look at, or that error_of turns into its code.

#include <utility>

#include "numeric/run_error.h"

namespace arcdemo::tests {

struct RaisedError {
  numeric::ErrorCode code;
};

class ThrowingErrorSink final : public numeric::ErrorSink {
 protected:
  void deliver_error(numeric::ErrorCode code) override { throw RaisedError{code}; }
};

inline constexpr int no_error = -1;

// The code of the error that running f raises through a ThrowingErrorSink,
// or no_error when it raises none.
template <typename F>
int error_of(F&& f) {
  try {
    std::forward<F>(f)();
  } catch (const RaisedError& raised) {
    return raised.code;
  }
  return no_error;
}

}  // namespace arcdemo::tests
