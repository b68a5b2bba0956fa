#pragma once
// The host services that the run-time support needs besides the display and
// the keyboard: standard input and output and whether they are the console.

#include <cstdint>
#include <span>

namespace arcdemo::console {

enum class InputRead { byte, end_of_input, failed };

class Host {
 public:
  virtual ~Host() = default;

  virtual bool input_is_console() = 0;
  virtual bool output_is_console() = 0;
  // Writes to standard output; a write that fails is dropped.
  virtual void write_output(std::span<const std::uint8_t> bytes) = 0;
  // Reads one byte of standard input, waiting as long as the source needs.
  virtual InputRead read_input_byte(std::uint8_t& byte) = 0;
};

}  // namespace arcdemo::console
