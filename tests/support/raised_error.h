#pragma once
// An error sink for tests: a raised error becomes a C++ exception that the
// test can catch and look at.

#include "numeric/run_error.h"

namespace arcdemo::testing {

struct RaisedError {
  numeric::ErrorCode code;
};

class ThrowingErrorSink final : public numeric::ErrorSink {
 protected:
  void deliver_error(numeric::ErrorCode code) override { throw RaisedError{code}; }
};

}  // namespace arcdemo::testing
