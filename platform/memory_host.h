#pragma once
// Host services in memory: standard output collected into a string,
// standard input served from a string.

#include <cstdint>
#include <string>

#include "console/host.h"

namespace arcdemo::platform {

class MemoryHost final : public console::Host {
 public:
  // Console input and output unless told otherwise.
  void redirect_input(std::string bytes) {
    input_console_ = false;
    input_ = std::move(bytes);
  }
  void redirect_output() { output_console_ = false; }
  const std::string& output() const { return output_; }

  bool input_is_console() override { return input_console_; }
  bool output_is_console() override { return output_console_; }
  void write_output(std::span<const std::uint8_t> bytes) override {
    output_.append(bytes.begin(), bytes.end());
  }
  console::InputRead read_input_byte(std::uint8_t& byte) override {
    if (read_position_ >= input_.size()) return console::InputRead::end_of_input;
    byte = static_cast<std::uint8_t>(input_[read_position_++]);
    return console::InputRead::byte;
  }

 private:
  bool input_console_ = true;
  bool output_console_ = true;
  std::string input_;
  std::size_t read_position_ = 0;
  std::string output_;
};

}  // namespace arcdemo::platform
