#pragma once
// The terminal's keys while the process is the terminal's foreground job.
// From the background, reading the terminal or dropping its input would stop
// the process (SIGTTIN, SIGTTOU): there no key is waiting, nothing is
// dropped, and a wait for a key ends at once with Esc, as on a terminal
// that is gone. A job brought to the foreground has its keys again, and the
// key mode: each look puts it back in force where the shell's job control
// left the terminal cooked (keep_key_mode_in_the_foreground()).

#include <poll.h>

#include <memory>
#include <span>
#include <utility>

#include "console/keyboard.h"
#include "console/pc_keyboard/pc_keys.h"
#include "platform/posix/signals.h"
#include "platform/posix/terminal.h"

namespace arcdemo::platform {

class ForegroundKeyboard final : public console::Keyboard {
 public:
  explicit ForegroundKeyboard(std::unique_ptr<TerminalKeyboard> keys, int fd)
      : keys_(std::move(keys)), fd_(fd) {}

  bool enhanced() const override { return keys_->enhanced(); }
  bool key_waiting() override {
    if (!terminal_in_foreground(fd_)) return false;
    keep_key_mode_in_the_foreground();
    return keys_->key_waiting();
  }
  console::KeyPress take_key() override { return keys_->take_key(); }
  void discard_waiting() override {
    if (terminal_in_foreground(fd_)) keys_->discard_waiting();
  }
  // Looks at the foreground again every so often while it waits.
  console::KeyPress wait_key() override {
    constexpr int foreground_look_ms = 100;
    for (;;) {
      if (!key_waiting()) {
        if (!terminal_in_foreground(fd_)) return console::escape_key;
        pollfd request{fd_, POLLIN, 0};
        const int ready = wait_any_unless_terminated(std::span(&request, 1), foreground_look_ms);
        // A termination request, or a terminal that hung up or closed.
        if (ready < 0 || (ready > 0 && (request.revents & POLLIN) == 0)) {
          return console::escape_key;
        }
        continue;
      }
      return keys_->take_key();
    }
  }

 private:
  std::unique_ptr<TerminalKeyboard> keys_;
  int fd_;
};

}  // namespace arcdemo::platform
