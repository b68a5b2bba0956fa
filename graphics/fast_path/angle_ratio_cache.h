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
  static_assert(capacity <= 65536, "slots are kept in 16 bits");

  AngleRatioCache() {
    for (auto& entry : entries_) entry.magnitude_bits = empty;
  }

  // An arc's limits come in the order the scene sweeps them: its start is the
  // previous arc's end, its end the angle that followed that one the last
  // time round. So get() tries the angle it answered last, then the one that
  // followed it, each a test of the bits, before it hashes and probes.
  template <typename Compute>
  const AngleRatio& get(std::uint32_t magnitude_bits, Compute&& compute) {
    if (entries_[last_].magnitude_bits == magnitude_bits) return entries_[last_];
    const std::uint16_t next = successors_[last_];
    if (entries_[next].magnitude_bits == magnitude_bits) {
      last_ = next;
      return entries_[next];
    }
    const std::uint16_t slot = probe(magnitude_bits, compute);
    successors_[last_] = slot;
    last_ = slot;
    return entries_[slot];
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

  // The slot of an angle, filled from compute() when it is not kept.
  template <typename Compute>
  std::uint16_t probe(std::uint32_t magnitude_bits, Compute& compute) {
    const std::size_t home = slot_of(magnitude_bits);
    std::size_t slot = home;
    for (std::size_t step = 0; step < probe_limit; ++step) {
      const std::size_t at = (home + step) & (capacity - 1);
      if (entries_[at].magnitude_bits == magnitude_bits) return static_cast<std::uint16_t>(at);
      if (entries_[at].magnitude_bits == empty) {
        slot = at;
        break;
      }
    }
    AngleRatio& entry = entries_[slot];
    entry = compute();
    entry.magnitude_bits = magnitude_bits;
    return static_cast<std::uint16_t>(slot);
  }

  static std::size_t slot_of(std::uint32_t bits) {
    return static_cast<std::size_t>((bits * 0x9E3779B1u) >> 21) & (capacity - 1);
  }

  std::array<AngleRatio, capacity> entries_{};
  // The slot that get() answered last, and for each slot the slot that get()
  // answered after it the last time. Either may now hold another angle; the
  // bits tell.
  std::uint16_t last_ = 0;
  std::array<std::uint16_t, capacity> successors_{};
};

}  // namespace arcdemo::graphics
