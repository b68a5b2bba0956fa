#pragma once
// What arc drawing keeps for the whole run: the drawing path it takes and
// the count of sines and cosines (ArcState), and the look-ups that the fast
// path (fast_arc_path.h) keeps: the octant and sine or cosine of every limit
// angle met so far, so that an angle drawn again costs a look-up instead of
// a sine, and each radius's first octant.

#include <array>
#include <cstddef>
#include <cstdint>

#include "graphics/limit_in_double.h"

namespace arcdemo::graphics {

// fast: the direct path and the limits in double precision wherever they
// give the walk's result, the walk and the working precision elsewhere.
// walk: every arc through the working precision and the midpoint walk; the
// reference that the fast path is measured and tested against.
enum class ArcPath { fast, walk };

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
  // arc's path, where a shared probe handing back a slot to test again cost
  // draw_arc about one instruction in thirty.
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

// The last x of the first octant's walk (FirstOctant::last_x_of) for the
// radii that the direct path draws, kept once worked out. Every radius above
// 0 has a last x of 1 or more, so 0 marks one not yet known.
class LastXCache {
 public:
  static constexpr std::int32_t radius_limit = 11585;  // the direct path's radii and more

  template <typename Compute>
  std::int32_t get(std::int32_t r, Compute&& compute) {
    if (r <= 0 || r >= radius_limit) return compute(r);
    std::uint16_t& entry = entries_[static_cast<std::size_t>(r)];
    if (entry == 0) entry = static_cast<std::uint16_t>(compute(r));
    return entry;
  }

 private:
  std::array<std::uint16_t, radius_limit> entries_{};
};

// The walk's y for every x of the first octant, per radius, kept once
// worked out: the direct path then reads a point's y instead of taking a
// square root, whose latency lies on every arc's path from its radius to its
// pixels. The values share one fixed store; once it is full, further radii
// are worked out point by point as before.
class OctantYCache {
 public:
  static constexpr std::int32_t radius_limit = LastXCache::radius_limit;
  // Values, not radii: the scene's radii 100..299 take about 28,400.
  static constexpr std::size_t capacity = std::size_t{1} << 16;

  // The y values for x = 0..last_x, or nullptr when they do not fit.
  // fill(values) writes them the first time a radius is asked for.
  template <typename Fill>
  const std::uint16_t* get(std::int32_t r, std::int32_t last_x, Fill&& fill) {
    if (r <= 0 || r >= radius_limit) return nullptr;
    std::uint32_t& start = starts_[static_cast<std::size_t>(r)];
    if (start != 0) return &values_[start - 1];
    const auto count = static_cast<std::size_t>(last_x) + 1;
    if (capacity - used_ < count) return nullptr;
    std::uint16_t* const values = &values_[used_];
    fill(values);
    start = static_cast<std::uint32_t>(used_ + 1);
    used_ += count;
    return values;
  }

 private:
  std::array<std::uint32_t, radius_limit> starts_{};  // 0: not kept; else offset + 1
  std::array<std::uint16_t, capacity> values_{};
  std::size_t used_ = 0;
};

struct ArcState {
  // A choice made once for the run rather than state that drawing changes.
  // It is kept here only because run::Program chooses it before start-up
  // has made the Screen; it would sit better on the Screen, handed over by
  // the Program when it makes one.
  ArcPath path = ArcPath::fast;
  // Sines and cosines of limit angles evaluated so far, on either path: at
  // most two per call, and none for a whole figure.
  std::uint64_t sines_and_cosines = 0;
};

}  // namespace arcdemo::graphics
