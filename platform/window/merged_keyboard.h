#pragma once
// One keyboard made of two: the window's keys and, when standard input is
// the terminal, the terminal's keys. A key from either counts.

#include <chrono>
#include <functional>
#include <thread>

#include "console/keyboard.h"
#include "console/pc_keyboard/pc_keys.h"

namespace arcdemo::platform {

class MergedKeyboard final : public console::Keyboard {
 public:
  // `second` may be null. `give_up` tells a waiting prompt to stop waiting
  // (a termination request); it may be empty.
  MergedKeyboard(console::Keyboard& first, console::Keyboard* second,
                 std::function<bool()> give_up = {})
      : first_(first), second_(second), give_up_(std::move(give_up)) {}

  bool enhanced() const override { return true; }
  bool key_waiting() override {
    if (first_.key_waiting()) {
      source_ = &first_;
      return true;
    }
    if (second_ != nullptr && second_->key_waiting()) {
      source_ = second_;
      return true;
    }
    return false;
  }
  console::KeyPress take_key() override { return source_->take_key(); }
  void discard_waiting() override {
    first_.discard_waiting();
    if (second_ != nullptr) second_->discard_waiting();
  }
  console::KeyPress wait_key() override {
    if (second_ == nullptr) return first_.wait_key();
    // Neither source can wait for the other: look at both in turn.
    for (;;) {
      if (key_waiting()) return take_key();
      if (give_up_ && give_up_()) return console::escape_key;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

 private:
  console::Keyboard& first_;
  console::Keyboard* second_;
  console::Keyboard* source_ = nullptr;
  std::function<bool()> give_up_;
};

}  // namespace arcdemo::platform
