#pragma once
// The terminal's keys while the process is the terminal's foreground job.
// From the background, reading the terminal or dropping its input would stop
// the process (SIGTTIN, SIGTTOU): there no key is waiting, nothing is
// dropped, and a wait for a key ends at once with Esc, as on a terminal
// that is gone. A job brought to the foreground has its keys again.

#include <memory>
#include <utility>

#include "console/keyboard.h"
#include "console/pc_keyboard/pc_keys.h"
#include "platform/posix/terminal.h"

namespace arcdemo::platform {

class ForegroundKeyboard final : public console::Keyboard {
 public:
  explicit ForegroundKeyboard(std::unique_ptr<TerminalKeyboard> keys, int fd)
      : keys_(std::move(keys)), fd_(fd) {}

  bool enhanced() const override { return keys_->enhanced(); }
  bool key_waiting() override { return terminal_in_foreground(fd_) && keys_->key_waiting(); }
  console::KeyPress take_key() override { return keys_->take_key(); }
  void discard_waiting() override {
    if (terminal_in_foreground(fd_)) keys_->discard_waiting();
  }
  console::KeyPress wait_key() override {
    if (!terminal_in_foreground(fd_)) return console::escape_key;
    return keys_->wait_key();
  }

 private:
  std::unique_ptr<TerminalKeyboard> keys_;
  int fd_;
};

}  // namespace arcdemo::platform
