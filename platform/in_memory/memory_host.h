#pragma once
// Host services in memory: standard output collected into a string,
// standard input served from a string, and the terminal, the signals and the
// machine's facts as plain settings. Every call that changes host state can be
// logged, in order, into a journal the caller shares with other fakes.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/host.h"

namespace arcdemo::platform {

class MemoryHost final : public console::StandardStreams,
                         public console::ProcessEnvironment,
                         public console::TerminalKeyMode,
                         public console::SignalHandling,
                         public console::Pause {
 public:
  using Journal = std::vector<std::string>;

  // Every service of the run from this one object.
  console::Host services() { return {*this, *this, *this, *this, *this}; }

  // Console input and output unless told otherwise.
  void redirect_input(std::string bytes) {
    input_console_ = false;
    input_ = std::move(bytes);
  }
  // From now on every read of standard input fails.
  void fail_input_reads() { reads_fail_ = true; }
  void redirect_output() { output_console_ = false; }
  void set_environment(std::vector<std::string> environment) {
    environment_ = std::move(environment);
  }
  void set_machine_facts(const console::MachineFacts& facts) { machine_facts_ = facts; }
  // A termination signal arrives now.
  void request_termination(int signal) { pending_signal_ = signal; }
  // Runs during each wait: keys typed meanwhile.
  void on_wait(std::function<void()> callback) { wait_callback_ = std::move(callback); }
  void log_calls_to(Journal& journal) { journal_ = &journal; }

  const std::string& output() const { return output_; }
  bool in_key_mode() const { return key_mode_; }
  bool handlers_installed() const { return handlers_installed_; }
  int raised_signal() const { return raised_signal_; }
  // The time waited so far, all waits together.
  std::chrono::milliseconds waited() const { return waited_; }

  bool input_is_terminal() override { return input_console_; }
  bool output_is_terminal() override { return output_console_; }
  void write_output(std::span<const std::uint8_t> bytes) override {
    output_.append(bytes.begin(), bytes.end());
  }
  console::InputRead read_input_byte(std::uint8_t& byte) override {
    if (reads_fail_) return console::InputRead::failed;
    if (read_position_ >= input_.size()) return console::InputRead::end_of_input;
    byte = static_cast<std::uint8_t>(input_[read_position_++]);
    return console::InputRead::byte;
  }

  std::vector<std::string> environment() override { return environment_; }
  console::MachineFacts machine_facts() override { return machine_facts_; }

  void save_terminal_settings() override {
    log("save_terminal_settings");
    saved_key_mode_ = key_mode_;
  }
  void enter_key_mode() override {
    log("enter_key_mode");
    key_mode_ = true;
  }
  void restore_terminal_settings() override {
    log("restore_terminal_settings");
    key_mode_ = saved_key_mode_;
  }
  void install_handlers() override {
    log("install_handlers");
    handlers_installed_ = true;
  }
  void restore_handlers() override {
    log("restore_handlers");
    handlers_installed_ = false;
  }
  int pending_termination_signal() override { return pending_signal_; }
  void raise_termination_signal(int signal) override {
    log("raise_termination_signal " + std::to_string(signal));
    raised_signal_ = signal;
  }
  void wait(std::chrono::milliseconds duration) override {
    log("wait");
    waited_ += duration;
    if (wait_callback_) wait_callback_();
  }

 private:
  void log(std::string call) {
    if (journal_ != nullptr) journal_->push_back(std::move(call));
  }

  bool input_console_ = true;
  bool output_console_ = true;
  bool reads_fail_ = false;
  std::string input_;
  std::size_t read_position_ = 0;
  std::string output_;
  std::vector<std::string> environment_;
  console::MachineFacts machine_facts_;
  bool key_mode_ = false;
  bool saved_key_mode_ = false;
  bool handlers_installed_ = false;
  int pending_signal_ = 0;
  int raised_signal_ = 0;
  std::chrono::milliseconds waited_{0};
  std::function<void()> wait_callback_;
  Journal* journal_ = nullptr;
};

}  // namespace arcdemo::platform
