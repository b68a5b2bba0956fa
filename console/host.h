#pragma once
// The host services that the run-time support needs besides the display and
// the keyboard, as a few narrow interfaces: the standard streams, the
// process's environment and the machine's facts, the terminal's key mode,
// the signal handlers, and a pause. A back end supplies each on its own; a
// host without a terminal or without signals supplies one that has nothing
// to do.

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "numeric/hardware_engine.h"

namespace arcdemo::console {

// What a read of one byte of standard input gave.
enum class InputRead {
  byte,          // the byte read is stored
  end_of_input,  // the source has no more bytes
  failed,        // the read failed (a closed descriptor among others)
  // A termination signal arrived while the read waited; nothing was read.
  // For the run it is a failed read: the signal's end comes next.
  interrupted,
  // The wait for the byte was ended from outside (the window was closed
  // meanwhile) and nothing was read; like a failed read it counts as a key.
  gave_way,
};

// Standard input and output.
class StandardStreams {
 public:
  virtual ~StandardStreams() = default;

  // The stream is the terminal the program was started from (the run-time
  // calls that "the console").
  virtual bool input_is_terminal() = 0;
  virtual bool output_is_terminal() = 0;
  // Writes to standard output; a write that fails is dropped.
  virtual void write_output(std::span<const std::uint8_t> bytes) = 0;
  // Reads one byte of standard input, waiting as long as the source needs. A
  // read interrupted by a signal is retried, except while a termination
  // request is pending: then it gives up with `failed`. The display's events
  // go on being handled while it waits; a close request ends the wait with
  // `gave_way`.
  virtual InputRead read_input_byte(std::uint8_t& byte) = 0;
};

struct SystemVersion {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;  // binary: version 2.10 has minor 10
};

// What the PC's system and firmware would tell the start-up. This host has no
// such services; the record stands in for them with the answers start-up
// needs. The keyboard's own data byte is Keyboard::enhanced().
struct MachineFacts {
  SystemVersion system_version{7, 0};
  // The equipment list's coprocessor bit.
  bool coprocessor_listed = numeric::hardware_engine_available();
  // The machine model byte; 0xFC is an AT-class machine.
  std::uint8_t machine_model = 0xFC;
};

// The process's environment and the facts about the machine it runs on.
class ProcessEnvironment {
 public:
  virtual ~ProcessEnvironment() = default;

  // The environment strings ("NAME=value"), in order.
  virtual std::vector<std::string> environment() = 0;
  virtual MachineFacts machine_facts() { return {}; }
};

// The terminal's key mode: the run-time's "break checking" off, so that
// Ctrl+C and Ctrl+Break reach the poll as keys.
class TerminalKeyMode {
 public:
  virtual ~TerminalKeyMode() = default;

  // Remembers the terminal's settings (the break state's save).
  virtual void save_terminal_settings() = 0;
  // Non-canonical input without echo and with the signal keys off (break
  // checking off). Nothing to change when standard input is not a terminal.
  virtual void enter_key_mode() = 0;
  // Puts the saved settings back exactly (the break state's restore).
  virtual void restore_terminal_settings() = 0;
};

// The run-time's signal handlers.
class SignalHandling {
 public:
  virtual ~SignalHandling() = default;

  // The interrupt signal is caught by a handler that ignores it; the
  // termination signals (terminate, hang-up, quit) become a pending
  // termination request; a broken pipe is ignored.
  virtual void install_handlers() = 0;
  // Puts back the termination signals' and the broken pipe's handlers as
  // they were; the interrupt handler stays until the process ends.
  virtual void restore_handlers() = 0;
  // The number of a termination signal that has arrived since the handlers
  // were installed, or 0.
  virtual int pending_termination_signal() = 0;
  // Once the end's steps are done: ends the process by the signal with its
  // default action. The real host does not return; a host in memory records
  // the signal and returns.
  virtual void raise_termination_signal(int signal) = 0;
};

// A short real pause; keys typed meanwhile wait in the keyboard buffer.
class Pause {
 public:
  virtual ~Pause() = default;
  virtual void wait(std::chrono::milliseconds duration) = 0;
};

// The host's services for one run; each is owned by the caller.
struct Host {
  StandardStreams& streams;
  ProcessEnvironment& environment;
  TerminalKeyMode& key_mode;
  SignalHandling& signals;
  Pause& pause;
};

}  // namespace arcdemo::console
