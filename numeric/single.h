#pragma once
// Single: the 32-bit IEEE 754 value that every variable and constant of the
// scene is stored in.

#include <bit>
#include <cstdint>
#include <limits>

namespace arcdemo::numeric {

using Single = float;
static_assert(sizeof(Single) == 4 && std::numeric_limits<Single>::is_iec559);

constexpr Single single_from_bits(std::uint32_t bits) { return std::bit_cast<Single>(bits); }
constexpr std::uint32_t bits_of(Single value) { return std::bit_cast<std::uint32_t>(value); }

}  // namespace arcdemo::numeric
