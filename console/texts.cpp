/*
 * Lends temporary texts from a fixed set of slots: make_temporary copies bytes into the first free
 * one, and compare_text gives its operands' slots back after reading them.
 */
#include "console/texts.h"

#include <algorithm>

namespace arcdemo::console {

Text TextStore::make_temporary(std::span<const std::uint8_t> bytes) {
  const auto free_slot =
      std::find_if(slots_.begin(), slots_.end(), [](const Slot& slot) { return !slot.in_use; });
  // Both checks precede marking the slot, so an error thrown here leaves none taken.
  if (free_slot == slots_.end()) errors_.raise_error(numeric::error::string_formula_too_complex);
  if (bytes.size() > slot_capacity) errors_.raise_error(numeric::error::out_of_string_space);
  free_slot->in_use = true;
  std::copy(bytes.begin(), bytes.end(), free_slot->bytes.begin());
  return Text{free_slot->bytes.data(), static_cast<std::uint16_t>(bytes.size()),
              static_cast<int>(free_slot - slots_.begin())};
}

void TextStore::release(const Text& text) {
  // Only the flag is cleared; a later make_temporary may overwrite the bytes, so a released
  // temporary must not be read.
  if (text.is_temporary()) slots_[static_cast<std::size_t>(text.temporary_slot)].in_use = false;
}

void TextStore::release_all() {
  for (Slot& slot : slots_) slot.in_use = false;
}

int TextStore::temporaries_in_use() const {
  return static_cast<int>(
      std::count_if(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.in_use; }));
}

TextOrder compare_text(TextStore& store, const Text& left, const Text& right) {
  const auto l = left.view();
  const auto r = right.view();
  const auto [l_end, r_end] = std::mismatch(l.begin(), l.end(), r.begin(), r.end());
  TextOrder order = TextOrder::equal;
  // A differing byte decides before length does: "B" is greater than "AZ", while "AB" runs out
  // against "ABC" and is less.
  if (l_end != l.end() && r_end != r.end()) {
    order = *l_end < *r_end ? TextOrder::less : TextOrder::greater;
  } else if (l.size() != r.size()) {
    order = l.size() < r.size() ? TextOrder::less : TextOrder::greater;
  }
  store.release(left);
  store.release(right);
  return order;
}

}  // namespace arcdemo::console
