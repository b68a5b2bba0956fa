#pragma once
// The type-ahead buffer of the PC keyboard: 15 keys, first in first out; a
// key pressed while it is full is dropped. Fixed storage, so filling it while
// the scene draws allocates nothing.

#include <array>
#include <cstddef>

#include "console/keyboard.h"

namespace arcdemo::platform {

class KeyBuffer {
 public:
  static constexpr std::size_t capacity = 15;

  bool empty() const { return count_ == 0; }
  bool full() const { return count_ == capacity; }
  std::size_t size() const { return count_; }

  // False when the buffer was full and the key was dropped.
  bool push(console::KeyPress key) {
    if (full()) return false;
    keys_[(first_ + count_) % capacity] = key;
    ++count_;
    return true;
  }
  // Only when not empty.
  console::KeyPress pop() {
    const console::KeyPress key = keys_[first_];
    first_ = (first_ + 1) % capacity;
    --count_;
    return key;
  }
  void clear() { first_ = count_ = 0; }

 private:
  std::array<console::KeyPress, capacity> keys_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

}  // namespace arcdemo::platform
