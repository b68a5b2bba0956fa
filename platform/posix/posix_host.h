#pragma once
// The host services of a POSIX process, one small class each: standard input
// and output, the environment, the terminal's key mode, the process's signal
// handlers and a sleeping pause.

#include <memory>

#include "console/host.h"
#include "platform/posix/posix_io.h"
#include "platform/posix/signals.h"
#include "platform/posix/standard_descriptors.h"
#include "platform/posix/terminal.h"

namespace arcdemo::platform {

// Whether the program reads standard input: the terminal's keys, or the
// bytes of a file or a pipe. not_read: the keys are the window's alone, as
// a console's keyboard; standard input and its terminal are left as they are
// (ARCDEMO_KEYS=window, what a menu entry asks for).
enum class StandardInputUse { read, not_read };

// A stream that arrived closed (its descriptor now holds /dev/null) stays
// closed to the program: its reads fail, its writes are dropped.
class PosixStreams final : public console::StandardStreams {
 public:
  explicit PosixStreams(ClosedStandardDescriptors closed = {},
                        StandardInputUse input_use = StandardInputUse::read);

  bool input_is_terminal() override { return input_is_terminal_; }
  bool output_is_terminal() override { return output_is_terminal_; }
  void write_output(std::span<const std::uint8_t> bytes) override;
  console::InputRead read_input_byte(std::uint8_t& byte) override;

  // What the read looks after while it waits (the window); nullptr: none.
  void look_after_while_waiting(WaitCompanion* companion) { companion_ = companion; }

 private:
  ClosedStandardDescriptors closed_;
  WaitCompanion* companion_ = nullptr;
  bool input_is_terminal_;
  bool output_is_terminal_;
};

// The machine's facts are the defaults: this host has no firmware to ask.
class PosixEnvironment final : public console::ProcessEnvironment {
 public:
  std::vector<std::string> environment() override;
};

// Standard input's terminal in key mode (platform/posix/terminal.h).
class PosixTerminalKeyMode final : public console::TerminalKeyMode {
 public:
  explicit PosixTerminalKeyMode(bool input_is_terminal) : input_is_terminal_(input_is_terminal) {}

  // enter_key_mode() reads the settings it puts back: nothing to save before.
  void save_terminal_settings() override {}
  void enter_key_mode() override;
  void restore_terminal_settings() override;

 private:
  bool input_is_terminal_;
  std::unique_ptr<TerminalMode> terminal_mode_;
};

// The handlers of platform/posix/signals.h for as long as they are installed.
class PosixSignals final : public console::SignalHandling {
 public:
  void install_handlers() override;
  void restore_handlers() override;
  int pending_termination_signal() override;
  [[noreturn]] void raise_termination_signal(int signal) override;

 private:
  std::unique_ptr<ProcessSignals> signals_;
  int termination_signal_ = 0;  // kept once the handlers are gone
};

class SleepingPause final : public console::Pause {
 public:
  void wait(std::chrono::milliseconds duration) override;
};

// Every service of this process.
struct PosixHost {
  explicit PosixHost(ClosedStandardDescriptors closed = {},
                     StandardInputUse input_use = StandardInputUse::read)
      : streams(closed, input_use),
        key_mode(input_use == StandardInputUse::read && stdin_is_terminal()) {}

  PosixStreams streams;
  PosixEnvironment environment;
  PosixTerminalKeyMode key_mode;
  PosixSignals signals;
  SleepingPause pause;

  console::Host services() { return {streams, environment, key_mode, signals, pause}; }
};

// The terminal's keys when standard input is a terminal, as long as the
// process is in its foreground (platform/posix/foreground_keyboard.h); nullptr
// when standard input is no terminal or is not read.
std::unique_ptr<console::Keyboard> standard_input_keyboard(
    StandardInputUse input_use = StandardInputUse::read);

// Whether standard input is a terminal whose foreground job is another
// process group, now: the program must leave the terminal alone meanwhile.
bool terminal_job_in_the_background();

}  // namespace arcdemo::platform
