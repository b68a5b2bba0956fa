#pragma once
// An arithmetic unit of working precision. It computes like the x87 under a
// control word and collects the exception flags of what it computed; it
// raises nothing itself. The run-time layer (Numbers) turns the unmasked
// flags into run-time errors.

#include <cstdint>

#include "numeric/extended.h"
#include "numeric/single.h"

namespace arcdemo::numeric {

// Exception flags, in the bit layout of the x87 status and control words.
enum ExceptionFlag : unsigned {
  flag_invalid = 0x01,
  flag_denormal = 0x02,
  flag_divide_by_zero = 0x04,
  flag_overflow = 0x08,
  flag_underflow = 0x10,
  flag_inexact = 0x20,
};

// Rounding control field of the control word (bits 10..11).
enum class Rounding : std::uint16_t { nearest = 0, down = 1, up = 2, toward_zero = 3 };

// The control state that reset_arithmetic puts into effect: round to nearest,
// 64-bit precision, affine infinity; invalid, division by zero and overflow
// unmasked; denormal, underflow and inexact masked.
constexpr std::uint16_t run_time_control_word = 0x1332;

constexpr Rounding rounding_of(std::uint16_t control_word) {
  return static_cast<Rounding>((control_word >> 10) & 3u);
}
constexpr std::uint16_t with_rounding(std::uint16_t control_word, Rounding rounding) {
  return static_cast<std::uint16_t>((control_word & ~0x0C00u) |
                                    (static_cast<unsigned>(rounding) << 10));
}

enum class Comparison { less, equal, greater, unordered };

class Engine {
 public:
  virtual ~Engine() = default;

  // Empties the unit (no pending flags) and loads the control word.
  virtual void reset(std::uint16_t control_word) = 0;
  virtual std::uint16_t control_word() const = 0;
  virtual void set_control_word(std::uint16_t control_word) = 0;
  // The flags raised since the last call; clears them.
  virtual unsigned take_flags() = 0;
  // Gives back what the unit took over from the host (the host's own
  // control word). A later reset takes the unit over again.
  virtual void shut_down() {}

  // Exact conversions into the working precision.
  virtual Extended widen(Single value) = 0;
  virtual Extended from_double(double value) = 0;
  virtual Extended from_integer(std::int32_t value) = 0;

  // Operations rounded to the 64-bit significand under the rounding control.
  virtual Extended add(Extended a, Extended b) = 0;
  virtual Extended subtract(Extended a, Extended b) = 0;
  virtual Extended multiply(Extended a, Extended b) = 0;
  virtual Extended divide(Extended a, Extended b) = 0;
  virtual Extended negate(Extended a) = 0;
  // Exact comparison; any NaN operand is an invalid operation.
  virtual Comparison compare(Extended a, Extended b) = 0;
  // The integral value nearest to a in the direction of the rounding control.
  virtual Extended round_to_integral(Extended a) = 0;

  // Stores under the rounding control. Out-of-range integer stores are an
  // invalid operation and give the integer indefinite (-32768); a Single
  // store that overflows raises overflow.
  virtual Single store_single(Extended a) = 0;
  virtual double store_double(Extended a) = 0;
  virtual std::int16_t store_int16(Extended a) = 0;
  // Out of range: invalid operation, result the integer indefinite (INT32_MIN).
  virtual std::int32_t store_int32(Extended a) = 0;
};

}  // namespace arcdemo::numeric
