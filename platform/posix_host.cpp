#include "platform/posix_host.h"

#include <unistd.h>

#include <csignal>
#include <thread>

#include "platform/posix_io.h"

namespace arcdemo::platform {

PosixHost::PosixHost()
    : input_is_terminal_(stdin_is_terminal()), output_is_terminal_(stdout_is_terminal()) {
  // From the first byte on, a write to a pipe whose reader has gone only
  // fails: the start-up may write the NO87 text before the run-time's
  // handlers are in place.
  std::signal(SIGPIPE, SIG_IGN);
}

PosixHost::~PosixHost() = default;

void PosixHost::write_output(std::span<const std::uint8_t> bytes) {
  // Writing to standard output has no error path: a failed write is dropped.
  static_cast<void>(write_stdout(bytes));
}

console::InputRead PosixHost::read_input_byte(std::uint8_t& byte) {
  const InputByte input = read_stdin_byte();
  switch (input.result) {
    case InputResult::byte:
      byte = input.value;
      return console::InputRead::byte;
    case InputResult::end_of_input:
      return console::InputRead::end_of_input;
    case InputResult::failed:
    case InputResult::interrupted:
      break;
  }
  return console::InputRead::failed;
}

std::vector<std::string> PosixHost::environment() { return environment_strings(); }

// The terminal's key mode is this host's "break checking off": Ctrl+C and
// the other signal keys arrive as keys.
void PosixHost::switch_break_checking_off() {
  if (input_is_terminal_ && !terminal_mode_) terminal_mode_ = TerminalMode::enter(STDIN_FILENO);
}

void PosixHost::restore_break_checking() {
  if (terminal_mode_) terminal_mode_->restore();
}

void PosixHost::install_handlers() {
  if (!signals_) signals_ = std::make_unique<ProcessSignals>();
}

void PosixHost::restore_handlers() {
  // The handlers forget a pending signal when they go; the end still needs it.
  if (termination_signal_ == 0) termination_signal_ = pending_termination();
  signals_.reset();
}

int PosixHost::pending_termination_signal() {
  if (termination_signal_ == 0 && signals_) termination_signal_ = pending_termination();
  return termination_signal_;
}

void PosixHost::raise_termination_signal(int signal) { die_by_signal(signal); }

void PosixHost::pause(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace arcdemo::platform
