#pragma once
// The host services of a POSIX process: standard input and output, the
// environment, the terminal's key mode as the break-checking state, and the
// process's signal handlers.

#include <memory>

#include "console/host.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace arcdemo::platform {

class PosixHost final : public console::Host {
 public:
  PosixHost();
  ~PosixHost() override;

  bool input_is_console() override { return input_is_terminal_; }
  bool output_is_console() override { return output_is_terminal_; }
  void write_output(std::span<const std::uint8_t> bytes) override;
  console::InputRead read_input_byte(std::uint8_t& byte) override;
  std::vector<std::string> environment() override;

  void save_break_checking() override {}
  void switch_break_checking_off() override;
  void restore_break_checking() override;

  void install_handlers() override;
  void restore_handlers() override;
  int pending_termination_signal() override;
  [[noreturn]] void raise_termination_signal(int signal) override;

  void pause(std::chrono::milliseconds duration) override;

 private:
  bool input_is_terminal_;
  bool output_is_terminal_;
  std::unique_ptr<TerminalMode> terminal_mode_;
  std::unique_ptr<ProcessSignals> signals_;
  int termination_signal_ = 0;  // kept once the handlers are gone
};

}  // namespace arcdemo::platform
