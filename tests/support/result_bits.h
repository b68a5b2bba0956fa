#pragma once
// A computed value as its bits, whatever type the operation gives, so that
// two ways of computing it can be compared bit for bit; with the error it
// raised instead, an Outcome.

#include <bit>
#include <cstdint>
#include <ios>
#include <ostream>
#include <utility>

#include "numeric/engine.h"
#include "numeric/extended.h"
#include "numeric/single.h"
#include "tests/support/raised_error.h"

namespace arcdemo::tests {

struct ResultBits {
  std::uint64_t low = 0;   // the significand, or the whole value
  std::uint16_t high = 0;  // an Extended's sign and exponent
  friend bool operator==(const ResultBits&, const ResultBits&) = default;
};

inline ResultBits bits_of_result(numeric::Extended x) { return {x.significand, x.sign_exponent}; }
inline ResultBits bits_of_result(numeric::Single x) { return {numeric::bits_of(x), 0}; }
inline ResultBits bits_of_result(double x) { return {std::bit_cast<std::uint64_t>(x), 0}; }
inline ResultBits bits_of_result(std::int64_t x) { return {static_cast<std::uint64_t>(x), 0}; }
inline ResultBits bits_of_result(std::int16_t x) { return bits_of_result(std::int64_t{x}); }
inline ResultBits bits_of_result(bool x) { return {x ? 1u : 0u, 0}; }
inline ResultBits bits_of_result(numeric::Comparison x) {
  return {static_cast<std::uint64_t>(x), 0};
}

// A result's bits, or the error raised (then the bits are 0); error 0: none.
struct Outcome {
  ResultBits value;
  int error = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// As a failed comparison shows it.
inline void PrintTo(const Outcome& outcome, std::ostream* out) {
  if (outcome.error != 0) {
    *out << "error " << outcome.error;
  } else {
    *out << std::hex << "bits " << outcome.value.high << ":" << outcome.value.low << std::dec;
  }
}

template <typename Value>
Outcome outcome_of_value(Value value) {
  return {bits_of_result(value), 0};
}

// What running f gives through a ThrowingErrorSink.
template <typename F>
Outcome outcome_of(F&& f) {
  try {
    return outcome_of_value(std::forward<F>(f)());
  } catch (const RaisedError& raised) {
    return {{}, raised.code};
  }
}

}  // namespace arcdemo::tests
