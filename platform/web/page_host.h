#pragma once
// The host services of the page. Standard output is the page's text
// screen; it is not a terminal, so an error report is written without the
// prompt that would wait for a key. Standard input is the page's keyboard.
// The environment comes from the page's address. The page has no terminal
// settings and no signals: those services have nothing to do.

#include <string>
#include <vector>

#include "console/host.h"

namespace arcdemo::platform::web {

class PageStreams final : public console::StandardStreams {
 public:
  // Everything written to standard output so far.
  const std::string& output() const { return output_; }

  bool input_is_terminal() override { return true; }
  bool output_is_terminal() override { return false; }
  // Shows the text screen with the bytes added.
  void write_output(std::span<const std::uint8_t> bytes) override;
  // Never asked, since input is the terminal; reads as the end of the input.
  console::InputRead read_input_byte(std::uint8_t& byte) override;

 private:
  std::string output_;
};

class PageEnvironment final : public console::ProcessEnvironment {
 public:
  explicit PageEnvironment(std::vector<std::string> strings) : strings_(std::move(strings)) {}
  std::vector<std::string> environment() override { return strings_; }

 private:
  std::vector<std::string> strings_;
};

class PageKeyMode final : public console::TerminalKeyMode {
 public:
  void save_terminal_settings() override {}
  void enter_key_mode() override {}
  void restore_terminal_settings() override {}
};

class PageSignals final : public console::SignalHandling {
 public:
  void install_handlers() override {}
  void restore_handlers() override {}
  int pending_termination_signal() override { return 0; }
  void raise_termination_signal(int) override {}
};

// Gives the browser its turn meanwhile.
class PagePause final : public console::Pause {
 public:
  void wait(std::chrono::milliseconds duration) override;
};

// Every service of one run on the page.
struct PageHost {
  explicit PageHost(std::vector<std::string> environment_strings)
      : environment(std::move(environment_strings)) {}

  PageStreams streams;
  PageEnvironment environment;
  PageKeyMode key_mode;
  PageSignals signals;
  PagePause pause;

  console::Host services() { return {streams, environment, key_mode, signals, pause}; }
};

}  // namespace arcdemo::platform::web
