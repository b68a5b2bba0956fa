#pragma once
// The octant and sine or cosine of every limit angle that the fast path has
// met so far, so that an angle drawn again costs a look-up instead of a
// sine.

#include <array>
#include <cstddef>
#include <cstdint>

#include "graphics/angle_ratio.h"

namespace arcdemo::graphics {

// Open addressing over a fixed table: sized for the run before drawing starts
// and never allocating. When a probe run is full the first slot is replaced,
// so the table only forgets; it never answers wrongly.
class AngleRatioCache {
 public:
  static constexpr std::size_t capacity = 2048;  // the scene meets 629 angles
  static constexpr std::size_t probe_limit = 8;

  AngleRatioCache() {
    for (auto& entry : entries_) entry.magnitude_bits = empty;
  }

  // get() and find() probe alike, each in its own loop: get() is on every
  // arc's path, where a shared probe would hand back a slot to test again
  // (arc_bench's BM_Scene/fast shows what that costs).
  template <typename Compute>
  const AngleRatio& get(std::uint32_t magnitude_bits, Compute&& compute) {
    const std::size_t home = slot_of(magnitude_bits);
    for (std::size_t probe = 0; probe < probe_limit; ++probe) {
      AngleRatio& entry = entries_[(home + probe) & (capacity - 1)];
      if (entry.magnitude_bits == magnitude_bits) return entry;
      if (entry.magnitude_bits == empty) return fill(entry, magnitude_bits, compute);
    }
    return fill(entries_[home], magnitude_bits, compute);
  }

  // The entry of an angle met before, or nullptr when it is not kept.
  const AngleRatio* find(std::uint32_t magnitude_bits) const {
    const std::size_t home = slot_of(magnitude_bits);
    for (std::size_t probe = 0; probe < probe_limit; ++probe) {
      const AngleRatio& entry = entries_[(home + probe) & (capacity - 1)];
      if (entry.magnitude_bits == magnitude_bits) return &entry;
      if (entry.magnitude_bits == empty) return nullptr;
    }
    return nullptr;
  }

 private:
  // A NaN pattern: never the bits of a cached magnitude.
  static constexpr std::uint32_t empty = 0xFFFFFFFFu;

  template <typename Compute>
  static const AngleRatio& fill(AngleRatio& entry, std::uint32_t magnitude_bits, Compute& compute) {
    entry = compute();
    entry.magnitude_bits = magnitude_bits;
    return entry;
  }

  static std::size_t slot_of(std::uint32_t bits) {
    return static_cast<std::size_t>((bits * 0x9E3779B1u) >> 21) & (capacity - 1);
  }

  std::array<AngleRatio, capacity> entries_{};
};

}  // namespace arcdemo::graphics
