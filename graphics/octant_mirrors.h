#pragma once
// The eight mirror images of a first-octant point (x, y) and their perimeter
// positions, the one table that both drawing paths follow.

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace arcdemo::graphics {

// dx grows to the right and dy downwards. A position runs forward from its
// base (base + x) or backward (base - x); the base is a multiple of r45.
struct OctantMirror {
  bool swaps;  // dx comes from y and dy from x
  std::int32_t dx_sign;
  std::int32_t dy_sign;
  std::int32_t base_multiple;
  bool forward;
};

// In the order in which the walk emits them.
inline constexpr std::array<OctantMirror, 8> octant_mirrors{{
    {true, 1, -1, 0, true},    // (y, -x), octant 0
    {false, -1, -1, 2, true},  // (-x, -y), octant 2
    {true, -1, 1, 4, true},    // (-y, x), octant 4
    {false, 1, 1, 6, true},    // (x, y), octant 6
    {false, 1, -1, 2, false},  // (x, -y), octant 1
    {true, -1, -1, 4, false},  // (-y, -x), octant 3
    {false, -1, 1, 6, false},  // (-x, y), octant 5
    {true, 1, 1, 8, false},    // (y, x), octant 7
}};

// The mirrors in order of position: octant k is covered by
// octant_mirrors[mirrors_by_position[k]].
inline constexpr std::array<std::size_t, 8> mirrors_by_position{0, 4, 1, 5, 2, 6, 3, 7};

// visit(i) for i = 0..7 in order, each an std::integral_constant, so that
// octant_mirrors[i] is a constant in every call: a loop over the table is
// not always unrolled, and then every point reads its mirror from memory.
template <typename Visit>
constexpr void for_each_mirror(Visit&& visit) {
  [&]<std::size_t... i>(std::index_sequence<i...>) {
    (visit(std::integral_constant<std::size_t, i>{}), ...);
  }
  (std::make_index_sequence<octant_mirrors.size()>{});
}

struct Offset {
  std::int32_t dx;
  std::int32_t dy;
};

// The image's offsets from the point's offsets along each axis: hx and hy
// horizontal, vx and vy vertical (they differ from x and y on a scaled axis).
constexpr Offset mirrored(const OctantMirror& mirror, std::int32_t hx, std::int32_t hy,
                          std::int32_t vx, std::int32_t vy) {
  return mirror.swaps ? Offset{mirror.dx_sign * hy, mirror.dy_sign * vx}
                      : Offset{mirror.dx_sign * hx, mirror.dy_sign * vy};
}
constexpr Offset mirrored(const OctantMirror& mirror, std::int32_t x, std::int32_t y) {
  return mirrored(mirror, x, y, x, y);
}

// The image's position, before it is taken modulo 65536.
constexpr std::int32_t position_of(const OctantMirror& mirror, std::int32_t x, std::int32_t r45) {
  const std::int32_t base = mirror.base_multiple * r45;
  return mirror.forward ? base + x : base - x;
}

}  // namespace arcdemo::graphics
