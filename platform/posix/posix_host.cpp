#include "platform/posix/posix_host.h"

#include <unistd.h>

#include <csignal>
#include <thread>

#include "platform/posix/foreground_keyboard.h"
#include "platform/posix/posix_io.h"
#include "platform/posix/terminal_keys.h"
#include "platform/posix/terminfo_keys.h"

namespace arcdemo::platform {

// Input that is not read is a console's: the run polls the keyboard.
PosixStreams::PosixStreams(ClosedStandardDescriptors closed, StandardInputUse input_use)
    : closed_(closed),
      input_is_terminal_(input_use == StandardInputUse::not_read || stdin_is_terminal()),
      output_is_terminal_(stdout_is_terminal()) {
  // From the first byte on, a write to a pipe whose reader has gone only
  // fails: the start-up may write the NO87 text before the run-time's
  // handlers are in place.
  std::signal(SIGPIPE, SIG_IGN);
}

void PosixStreams::write_output(std::span<const std::uint8_t> bytes) {
  // Writing to standard output has no error path: a failed write is dropped.
  if (!closed_.output) static_cast<void>(write_stdout(bytes));
}

console::InputRead PosixStreams::read_input_byte(std::uint8_t& byte) {
  if (closed_.input) return console::InputRead::failed;
  const InputByte input = read_stdin_byte(companion_);
  if (input.result == console::InputRead::byte) byte = input.value;
  // The signal's end comes next: for the run the read failed.
  if (input.result == console::InputRead::interrupted) return console::InputRead::failed;
  return input.result;
}

std::vector<std::string> PosixEnvironment::environment() { return environment_strings(); }

// Ctrl+C and the other signal keys arrive as keys.
void PosixTerminalKeyMode::enter_key_mode() {
  if (input_is_terminal_ && !terminal_mode_) terminal_mode_ = TerminalMode::enter(STDIN_FILENO);
}

void PosixTerminalKeyMode::restore_terminal_settings() {
  if (terminal_mode_) terminal_mode_->restore();
}

void PosixSignals::install_handlers() {
  if (!signals_) signals_ = std::make_unique<ProcessSignals>();
}

void PosixSignals::restore_handlers() {
  // The handlers forget a pending signal when they go; the end still needs it.
  if (termination_signal_ == 0) termination_signal_ = pending_termination();
  signals_.reset();
}

int PosixSignals::pending_termination_signal() {
  if (termination_signal_ == 0 && signals_) termination_signal_ = pending_termination();
  return termination_signal_;
}

void PosixSignals::raise_termination_signal(int signal) { die_by_signal(signal); }

void SleepingPause::wait(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

std::unique_ptr<console::Keyboard> standard_input_keyboard(StandardInputUse input_use) {
  if (input_use == StandardInputUse::not_read || !stdin_is_terminal()) return nullptr;
  return std::make_unique<ForegroundKeyboard>(
      std::make_unique<TerminalKeyboard>(STDIN_FILENO,
                                         KeyDecoder(load_sequence_table(nullptr, STDIN_FILENO))),
      STDIN_FILENO);
}

bool terminal_job_in_the_background() {
  return stdin_is_terminal() && !terminal_in_foreground(STDIN_FILENO);
}

}  // namespace arcdemo::platform
