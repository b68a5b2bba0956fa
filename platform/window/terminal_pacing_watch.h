#pragma once
// The paced window's watch on the terminal and the termination signals: a
// wait between two arcs sleeps on the terminal's input while the process
// holds the terminal's foreground, and ends at once when a termination
// signal arrives. A key typed there, or a termination request, cuts the
// rest of the sweep short, so that the poll after it comes at once.

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <span>

#include "console/keyboard.h"
#include "platform/posix/signals.h"
#include "platform/posix/terminal.h"
#include "platform/window/sdl_window.h"

namespace arcdemo::platform {

class TerminalPacingWatch final : public PacingWatch {
 public:
  // `terminal_keys` may be null: standard input is no terminal.
  explicit TerminalPacingWatch(console::Keyboard* terminal_keys) : terminal_keys_(terminal_keys) {}

  void sleep_until(std::chrono::steady_clock::time_point deadline) override {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    // From the background the terminal's input is another job's: not watched.
    const bool watch_input = terminal_keys_ != nullptr && terminal_in_foreground(STDIN_FILENO);
    pollfd request{watch_input ? STDIN_FILENO : -1, POLLIN, 0};
    wait_any_unless_terminated(std::span(&request, 1), static_cast<int>(left.count()));
  }

  bool cut_short() override {
    return pending_termination() != 0 ||
           (terminal_keys_ != nullptr && terminal_keys_->key_waiting());
  }

 private:
  console::Keyboard* terminal_keys_;
};

}  // namespace arcdemo::platform
