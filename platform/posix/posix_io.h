#pragma once
// Standard input, standard output and the environment of the process.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"

namespace arcdemo::platform {

// What a read looks after while it waits for its byte: the window, whose
// events go on being handled meanwhile, so that it is redrawn and its close
// button works.
class WaitCompanion {
 public:
  virtual ~WaitCompanion() = default;

  // Whether there is anything to look after now.
  virtual bool active() = 0;
  // The descriptor that becomes readable when there is something to handle
  // (the display's connection), or -1 when none can be told.
  virtual int descriptor() = 0;
  // Handles what has arrived; true: the read is to give way.
  virtual bool handle_events() = 0;
};

struct InputByte {
  console::InputRead result = console::InputRead::failed;
  std::uint8_t value = 0;
};

// Reads one byte, waiting as long as the source needs. Interruptions by
// signals other than the termination signals are retried. With a
// companion, its events are handled while the read waits, and once before.
InputByte read_byte(int fd, WaitCompanion* companion = nullptr);
InputByte read_stdin_byte(WaitCompanion* companion = nullptr);

// Writes all bytes, continuing after interruptions and partial writes.
// Gives false when a write failed (a closed pipe, a full disk, a closed
// descriptor) or a termination signal arrived; callers that have no use for
// a failure may ignore it.
bool write_all(int fd, std::span<const std::uint8_t> bytes);
bool write_stdout(std::span<const std::uint8_t> bytes);
bool write_stdout(std::string_view text);

// One line on standard error (the program's name leads it), its line end
// added: the one way the programs write there. Written whole, whatever is
// pending: a message about the end must not be lost to it. A failed write
// is dropped.
void write_error_line(std::string_view line);

bool is_terminal(int fd);
bool stdin_is_terminal();
bool stdout_is_terminal();

// The environment strings ("NAME=value") in the order the process got them.
std::vector<std::string> environment_strings();

}  // namespace arcdemo::platform
