#pragma once
// A keyboard whose keys come from a script: each key becomes waiting at a
// given poll. A callback sees every poll, so a caller can look at the
// picture after each sweep.

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

#include "console/keyboard.h"

namespace arcdemo::platform {

class ScriptedKeyboard final : public console::Keyboard {
 public:
  using PollCallback = std::function<void(int poll_number)>;

  // The key becomes waiting at poll number `poll` (1 = the poll after sweep 1).
  void press_at_poll(int poll, console::KeyPress key) { script_.emplace_back(poll, key); }
  // A key that is waiting before the program starts.
  void type_ahead(console::KeyPress key) { buffer_.push_back(key); }
  void on_poll(PollCallback callback) { callback_ = std::move(callback); }
  int polls() const { return polls_; }
  std::size_t keys_left() const { return buffer_.size(); }

  bool enhanced() const override { return enhanced_; }
  void set_enhanced(bool enhanced) { enhanced_ = enhanced; }

  bool key_waiting() override {
    ++polls_;
    if (callback_) callback_(polls_);
    while (!script_.empty() && script_.front().first <= polls_) {
      buffer_.push_back(script_.front().second);
      script_.pop_front();
    }
    return !buffer_.empty();
  }
  console::KeyPress take_key() override {
    const console::KeyPress key = buffer_.front();
    buffer_.pop_front();
    return key;
  }
  void discard_waiting() override { buffer_.clear(); }
  console::KeyPress wait_key() override {
    if (buffer_.empty()) return console::KeyPress{0x0D, 0x1C};
    return take_key();
  }

 private:
  std::deque<std::pair<int, console::KeyPress>> script_;
  std::deque<console::KeyPress> buffer_;
  PollCallback callback_;
  int polls_ = 0;
  bool enhanced_ = true;
};

}  // namespace arcdemo::platform
