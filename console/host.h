#pragma once
// The host services that the run-time support needs besides the display and
// the keyboard: the standard streams and whether they are the console, the
// environment, the terminal's break handling, the signal set-up, and a small
// record of what the PC's system and firmware would report.

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "numeric/hardware_engine.h"

namespace arcdemo::console {

enum class InputRead { byte, end_of_input, failed };

struct SystemVersion {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;  // binary: version 2.10 has minor 10
};

// What the PC's system and firmware would tell the start-up. This host has no
// such services; the record stands in for them with the answers start-up
// needs. The keyboard's own data byte is Keyboard::enhanced().
struct Firmware {
  SystemVersion system_version{7, 0};
  // The equipment list's coprocessor bit.
  bool coprocessor_listed = numeric::hardware_engine_available();
  // The machine model byte; 0xFC is an AT-class machine.
  std::uint8_t machine_model = 0xFC;
};

class Host {
 public:
  virtual ~Host() = default;

  // Standard input / output is the terminal the program was started from.
  virtual bool input_is_console() = 0;
  virtual bool output_is_console() = 0;
  // Writes to standard output; a write that fails is dropped.
  virtual void write_output(std::span<const std::uint8_t> bytes) = 0;
  // Reads one byte of standard input, waiting as long as the source needs. A
  // read interrupted by a signal is retried, except while a termination
  // request is pending: then it gives up with `failed`.
  virtual InputRead read_input_byte(std::uint8_t& byte) = 0;

  // The process's environment strings ("NAME=value"), in order.
  virtual std::vector<std::string> environment() = 0;
  virtual Firmware firmware() { return {}; }

  // Ctrl+Break checking. save remembers the terminal's state; off puts the
  // terminal in non-canonical mode without echo and with the signal keys off,
  // so that Ctrl+C and Ctrl+Break reach the poll as keys; restore puts the
  // saved state back exactly. When standard input is not a terminal there is
  // nothing to save or change.
  virtual void save_break_checking() = 0;
  virtual void switch_break_checking_off() = 0;
  virtual void restore_break_checking() = 0;

  // The run-time's signal handlers: the interrupt signal is caught by a
  // handler that ignores it; the termination signals (terminate, hang-up,
  // quit) become a pending termination request; a broken pipe is ignored.
  // restore puts back the termination signals' and the broken pipe's
  // handlers as they were; the interrupt handler stays until the process
  // ends.
  virtual void install_handlers() = 0;
  virtual void restore_handlers() = 0;
  // The number of a termination signal that has arrived since the handlers
  // were installed, or 0.
  virtual int pending_termination_signal() = 0;
  // Once the end's steps are done: ends the process by the signal with its
  // default action. The real host does not return; a host in memory records
  // the signal and returns.
  virtual void raise_termination_signal(int signal) = 0;

  // A short real pause; keys typed meanwhile wait in the keyboard buffer.
  virtual void pause(std::chrono::milliseconds duration) = 0;
};

}  // namespace arcdemo::console
