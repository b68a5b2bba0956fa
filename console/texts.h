#pragma once
// Run-time texts: byte strings with a 16-bit length. A step that produces a
// text hands out a temporary text from a fixed store of 20, and the step that
// consumes it releases it. Nothing here allocates.

#include <array>
#include <cstdint>
#include <span>

#include "numeric/run_error.h"

namespace arcdemo::console {

struct Text {
  const std::uint8_t* bytes = nullptr;
  std::uint16_t length = 0;
  int temporary_slot = -1;  // -1: not a temporary text

  std::span<const std::uint8_t> view() const { return {bytes, length}; }
  bool is_temporary() const { return temporary_slot >= 0; }
};

// The scene's constant empty text; never released.
inline constexpr Text empty_text{};

class TextStore {
 public:
  static constexpr int temporary_count = 20;
  static constexpr std::uint16_t slot_capacity = 255;

  explicit TextStore(numeric::ErrorSink& errors) : errors_(errors) {}

  // Error 16 when all temporaries are in use, error 14 when the bytes do not
  // fit into the string space.
  Text make_temporary(std::span<const std::uint8_t> bytes);
  void release(const Text& text);
  void release_all();
  int temporaries_in_use() const;

 private:
  struct Slot {
    bool in_use = false;
    std::array<std::uint8_t, slot_capacity> bytes{};
  };
  numeric::ErrorSink& errors_;
  std::array<Slot, temporary_count> slots_{};
};

enum class TextOrder { less, equal, greater };

// Byte-wise unsigned comparison, the shorter text less when it is a prefix;
// releases left, then right, when they are temporary.
TextOrder compare_text(TextStore& store, const Text& left, const Text& right);

}  // namespace arcdemo::console
