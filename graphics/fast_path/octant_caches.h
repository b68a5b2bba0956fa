#pragma once
// Each radius's first octant as the fast path keeps it once worked out: its
// last x, and its y for every x.

#include <array>
#include <cstddef>
#include <cstdint>

namespace arcdemo::graphics {

// Radius r's first octant as the fast path hands it on: its last x, and its
// y for every x when they are kept (nullptr when the store is full or r lies
// beyond it). Two scalars rather than a FirstOctant, which would be put
// together on the stack and read back whole on every arc.
struct KeptOctant {
  std::int32_t last_x;
  const std::uint16_t* ys;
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

}  // namespace arcdemo::graphics
