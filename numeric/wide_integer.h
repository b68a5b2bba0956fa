#pragma once
// An unsigned 128-bit integer for compilers without unsigned __int128 (those
// for 32-bit processors): the operations the software engine uses, with the
// results of the built-in type, wrapping modulo 2^128. Shifts take counts of
// 0..127; division by zero is the caller's to avoid.

#include <bit>
#include <concepts>
#include <cstdint>

namespace arcdemo::numeric::soft {

class WideInteger {
 public:
  constexpr WideInteger() = default;
  // From any integer that is not negative, a bool included, like the
  // built-in type's conversions.
  template <std::integral T>
  constexpr WideInteger(T value)  // NOLINT(google-explicit-constructor)
      : low_(static_cast<std::uint64_t>(value)) {}

  // The low bits, as a cast of the built-in type gives them.
  template <std::integral T>
  explicit constexpr operator T() const {
    return static_cast<T>(low_);
  }

  friend constexpr bool operator==(const WideInteger&, const WideInteger&) = default;
  friend constexpr bool operator<(WideInteger a, WideInteger b) {
    return a.high_ != b.high_ ? a.high_ < b.high_ : a.low_ < b.low_;
  }
  friend constexpr bool operator>(WideInteger a, WideInteger b) { return b < a; }
  friend constexpr bool operator<=(WideInteger a, WideInteger b) { return !(b < a); }
  friend constexpr bool operator>=(WideInteger a, WideInteger b) { return !(a < b); }

  friend constexpr WideInteger operator|(WideInteger a, WideInteger b) {
    return {a.high_ | b.high_, a.low_ | b.low_};
  }
  friend constexpr WideInteger operator&(WideInteger a, WideInteger b) {
    return {a.high_ & b.high_, a.low_ & b.low_};
  }
  friend constexpr WideInteger operator+(WideInteger a, WideInteger b) {
    const std::uint64_t low = a.low_ + b.low_;
    return {a.high_ + b.high_ + (low < a.low_ ? 1u : 0u), low};
  }
  friend constexpr WideInteger operator-(WideInteger a, WideInteger b) {
    return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1u : 0u), a.low_ - b.low_};
  }
  friend constexpr WideInteger operator*(WideInteger a, WideInteger b) {
    WideInteger product = multiply_64(a.low_, b.low_);
    product.high_ += a.high_ * b.low_ + a.low_ * b.high_;
    return product;
  }
  friend constexpr WideInteger operator<<(WideInteger a, int shift) {
    if (shift == 0) return a;
    if (shift >= 128) return {};
    if (shift >= 64) return {a.low_ << (shift - 64), 0};
    return {(a.high_ << shift) | (a.low_ >> (64 - shift)), a.low_ << shift};
  }
  friend constexpr WideInteger operator>>(WideInteger a, int shift) {
    if (shift == 0) return a;
    if (shift >= 128) return {};
    if (shift >= 64) return {0, a.high_ >> (shift - 64)};
    return {a.high_ >> shift, (a.low_ >> shift) | (a.high_ << (64 - shift))};
  }
  friend constexpr WideInteger operator/(WideInteger a, WideInteger b) {
    WideInteger remainder;
    return divide(a, b, remainder);
  }
  friend constexpr WideInteger operator%(WideInteger a, WideInteger b) {
    WideInteger remainder;
    divide(a, b, remainder);
    return remainder;
  }
  constexpr WideInteger& operator>>=(int shift) { return *this = *this >> shift; }

 private:
  constexpr WideInteger(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

  // The full product of two 64-bit numbers from four of 32 bits each.
  static constexpr WideInteger multiply_64(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a_low = a & 0xFFFFFFFFu;
    const std::uint64_t a_high = a >> 32;
    const std::uint64_t b_low = b & 0xFFFFFFFFu;
    const std::uint64_t b_high = b >> 32;
    const std::uint64_t low_low = a_low * b_low;
    const std::uint64_t high_low = a_high * b_low;
    const std::uint64_t low_high = a_low * b_high;
    const std::uint64_t middle =
        (low_low >> 32) + (high_low & 0xFFFFFFFFu) + (low_high & 0xFFFFFFFFu);
    return {a_high * b_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32),
            (middle << 32) | (low_low & 0xFFFFFFFFu)};
  }

  // Binary long division, one quotient bit per step from the dividend's
  // leading bit down.
  static constexpr WideInteger divide(WideInteger a, WideInteger b, WideInteger& remainder) {
    struct {
      WideInteger quotient;
      WideInteger remainder;
    } result;
    const int bits = a.high_ != 0 ? 128 - std::countl_zero(a.high_) : 64 - std::countl_zero(a.low_);
    for (int bit = bits - 1; bit >= 0; --bit) {
      // A remainder shifted past 128 bits is above any divisor.
      const bool carried = (result.remainder.high_ >> 63) != 0;
      result.remainder = (result.remainder << 1) | ((a >> bit) & 1);
      result.quotient = result.quotient << 1;
      if (carried || result.remainder >= b) {
        result.remainder = result.remainder - b;
        result.quotient = result.quotient | 1;
      }
    }
    remainder = result.remainder;
    return result.quotient;
  }

  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

}  // namespace arcdemo::numeric::soft
