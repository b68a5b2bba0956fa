#pragma once
// Run-time errors and the one way they travel: every step that cannot do its
// job hands the error code to raise_error, which never returns.

#include <cstdint>
#include <exception>

namespace arcdemo::numeric {

// 16 bits: message class in the high byte, number in the low byte. Numbered
// run-time errors carry class byte 0.
using ErrorCode = std::uint16_t;

namespace error {
constexpr ErrorCode illegal_function_call = 5;
constexpr ErrorCode overflow = 6;
constexpr ErrorCode out_of_memory = 7;
constexpr ErrorCode division_by_zero = 11;
constexpr ErrorCode out_of_string_space = 14;
constexpr ErrorCode string_formula_too_complex = 16;
constexpr ErrorCode no_resume = 19;
}  // namespace error

class ErrorSink {
 public:
  [[noreturn]] void raise_error(ErrorCode code) {
    deliver_error(code);
    std::terminate();  // deliver_error leaves by an exception and never gets here
  }

 protected:
  ~ErrorSink() = default;
  // Reports the error and ends the run; must not return.
  virtual void deliver_error(ErrorCode code) = 0;
};

}  // namespace arcdemo::numeric
