#pragma once
// The golden pictures: every run draws the same picture, so the picture
// after the first sweep and the finished one are known by their checksums.
// The tests and the benchmarks compare against these.

#include <cstdint>

#include "graphics/frame_buffer.h"

namespace arcdemo::tests {

inline std::uint64_t count_colour(const graphics::FrameBuffer& frame,
                                  graphics::ColourIndex colour) {
  std::uint64_t count = 0;
  for (const auto pixel : frame.pixels) count += pixel == colour ? 1u : 0u;
  return count;
}

// FNV-1a over the colour indexes, row by row.
inline std::uint64_t checksum(const graphics::FrameBuffer& frame) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const auto pixel : frame.pixels) {
    hash ^= pixel;
    hash *= 0x100000001B3ull;
  }
  return hash;
}

// The dots and the first sweep.
inline constexpr std::uint64_t sweep_1_picture_checksum = 0x21bafb3d48adabbdull;
inline constexpr std::uint64_t sweep_1_red_pixels = 1'044;
// The dots and all 120 sweeps: red arcs, the dark-grey dots that no arc
// covers, and black.
inline constexpr std::uint64_t final_picture_checksum = 0x01304653acd885d1ull;
inline constexpr std::uint64_t final_red_pixels = 81'303;
inline constexpr std::uint64_t final_grey_pixels = 74;
inline constexpr std::uint64_t final_black_pixels = 225'823;

}  // namespace arcdemo::tests
