#pragma once
// Host services in memory: standard output collected into a string,
// standard input served from a string, and the terminal, the signals and the
// firmware as plain settings. Every call that changes host state can be
// logged, in order, into a journal the caller shares with other fakes.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/host.h"

namespace arcdemo::platform {

class MemoryHost final : public console::Host {
 public:
  using Journal = std::vector<std::string>;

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
  void set_firmware(const console::Firmware& firmware) { firmware_ = firmware; }
  // A termination signal arrives now.
  void request_termination(int signal) { pending_signal_ = signal; }
  // Runs during each pause: keys typed meanwhile.
  void on_pause(std::function<void()> callback) { pause_callback_ = std::move(callback); }
  void log_calls_to(Journal& journal) { journal_ = &journal; }

  const std::string& output() const { return output_; }
  bool break_checking_off() const { return break_checking_off_; }
  bool handlers_installed() const { return handlers_installed_; }
  int raised_signal() const { return raised_signal_; }
  std::chrono::milliseconds paused() const { return paused_; }

  bool input_is_console() override { return input_console_; }
  bool output_is_console() override { return output_console_; }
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
  console::Firmware firmware() override { return firmware_; }

  void save_break_checking() override {
    log("save_break_checking");
    saved_break_checking_off_ = break_checking_off_;
  }
  void switch_break_checking_off() override {
    log("switch_break_checking_off");
    break_checking_off_ = true;
  }
  void restore_break_checking() override {
    log("restore_break_checking");
    break_checking_off_ = saved_break_checking_off_;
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
  void pause(std::chrono::milliseconds duration) override {
    log("pause");
    paused_ += duration;
    if (pause_callback_) pause_callback_();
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
  console::Firmware firmware_;
  bool break_checking_off_ = false;
  bool saved_break_checking_off_ = false;
  bool handlers_installed_ = false;
  int pending_signal_ = 0;
  int raised_signal_ = 0;
  std::chrono::milliseconds paused_{0};
  std::function<void()> pause_callback_;
  Journal* journal_ = nullptr;
};

}  // namespace arcdemo::platform
