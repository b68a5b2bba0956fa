#pragma once
// A keyboard whose keys come from a script: each key becomes waiting at a
// given poll, or arrives while the prompt waits. A callback sees every poll,
// so a caller can look at the picture after each sweep.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/keyboard.h"
#include "console/pc_keyboard/pc_keys.h"

namespace arcdemo::platform {

class ScriptedKeyboard final : public console::Keyboard {
 public:
  using PollCallback = std::function<void(int poll_number)>;
  using Journal = std::vector<std::string>;

  // The key becomes waiting at poll number `poll` (1 = the poll after sweep 1).
  void press_at_poll(int poll, console::KeyPress key) { script_.emplace_back(poll, key); }
  // A key that is waiting now (before the program starts, or typed during a
  // pause).
  void type_ahead(console::KeyPress key) { buffer_.push_back(key); }
  // A key that arrives while wait_key waits. Without one, wait_key gets Enter.
  void arrive_during_wait(console::KeyPress key) { arriving_.push_back(key); }
  void on_poll(PollCallback callback) { callback_ = std::move(callback); }
  void log_calls_to(Journal& journal) { journal_ = &journal; }

  int polls() const { return polls_; }
  std::size_t keys_left() const { return buffer_.size(); }
  // The keys that wait_key took, in order.
  const std::vector<console::KeyPress>& waited_keys() const { return waited_; }

  bool enhanced() const override { return true; }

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
  void discard_waiting() override {
    log("discard_waiting");
    buffer_.clear();
  }
  console::KeyPress wait_key() override {
    log("wait_key");
    buffer_.insert(buffer_.end(), arriving_.begin(), arriving_.end());
    arriving_.clear();
    const console::KeyPress key = buffer_.empty() ? console::enter_key : take_key();
    waited_.push_back(key);
    return key;
  }

 private:
  void log(std::string call) {
    if (journal_ != nullptr) journal_->push_back(std::move(call));
  }

  std::deque<std::pair<int, console::KeyPress>> script_;
  std::deque<console::KeyPress> buffer_;
  std::deque<console::KeyPress> arriving_;
  std::vector<console::KeyPress> waited_;
  PollCallback callback_;
  Journal* journal_ = nullptr;
  int polls_ = 0;
};

}  // namespace arcdemo::platform
