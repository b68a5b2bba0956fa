#pragma once
// The host services of the page. Standard output is the page's text
// screen; it is not a console, so an error report is written without the
// prompt that would wait for a key. Standard input is the page's keyboard.
// The page has no terminal, no signals and no coprocessor: those services
// answer as a host without them.

#include <string>
#include <vector>

#include "console/host.h"

namespace arcdemo::platform::web {

class PageHost final : public console::Host {
 public:
  explicit PageHost(std::vector<std::string> environment)
      : environment_(std::move(environment)) {}

  // Everything written to standard output so far.
  const std::string& output() const { return output_; }

  bool input_is_console() override { return true; }
  bool output_is_console() override { return false; }
  void write_output(std::span<const std::uint8_t> bytes) override;
  // Never asked: input is the console. Reads as the end of the input.
  console::InputRead read_input_byte(std::uint8_t& byte) override;
  std::vector<std::string> environment() override { return environment_; }

  void save_break_checking() override {}
  void switch_break_checking_off() override {}
  void restore_break_checking() override {}
  void install_handlers() override {}
  void restore_handlers() override {}
  int pending_termination_signal() override { return 0; }
  void raise_termination_signal(int) override {}
  // Gives the browser its turn meanwhile.
  void pause(std::chrono::milliseconds duration) override;

 private:
  std::vector<std::string> environment_;
  std::string output_;
};

}  // namespace arcdemo::platform::web
