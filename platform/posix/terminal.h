#pragma once
// The terminal the program was started from: its settings as found, the key
// mode the program runs it in, and its keys as PC key presses.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "console/keyboard.h"
#include "platform/posix/terminal_keys.h"

namespace arcdemo::platform {

// Holds a terminal in key mode: no line editing, no echo, no signal keys
// (Ctrl+C, Ctrl+\ and Ctrl+Z arrive as the bytes 03h, 1Ch and 1Ah), no
// flow control, no CR/LF translation of input, and reads that never wait.
// Output settings are left as they were. Keys typed before are kept.
//
// One terminal at a time can be held: signal handlers and the exit of the
// process restore it without being told which (a handler gets no
// arguments), so it is kept where they find it.
class TerminalMode {
 public:
  // Saves the settings of the terminal on `fd` and switches it into key
  // mode. nullptr when `fd` is no terminal, its settings cannot be read or
  // changed, or another TerminalMode is held. From a background process
  // group the terminal is only held: its settings are saved and key mode
  // entered when the process is continued in the foreground.
  static std::unique_ptr<TerminalMode> enter(int fd);

  ~TerminalMode();  // restore()
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  // Puts back the exact settings found by enter(); later calls do nothing.
  void restore();

  int fd() const { return fd_; }

 private:
  explicit TerminalMode(int fd) : fd_(fd) {}

  int fd_;
  bool held_ = true;
};

// For signal handlers and the exit of the process; both are
// async-signal-safe and do nothing while no terminal is held. A terminal
// whose foreground belongs to another process group is left alone.
// Puts the held terminal's settings as found back in force; it stays held.
void restore_held_terminal_now() noexcept;
// Puts the key mode back in force, after the process was stopped and continued.
void reapply_held_key_mode_now() noexcept;

// For the program between signals: a process brought to the foreground
// while it was running (`fg` of a job that was not stopped) gets no SIGCONT,
// so each look at the terminal's keys puts the key mode back in force when
// the process is in the foreground, no termination is pending and the
// terminal's settings are not the key mode (the job control of the shell
// put its own back meanwhile).
void keep_key_mode_in_the_foreground() noexcept;

// Whether this process's group is the terminal's foreground group (or the
// terminal has none to tell); a process in the background must neither
// read the terminal nor change its settings, or it is stopped.
bool terminal_in_foreground(int fd) noexcept;

// A terminal's input queue for the key reader. A byte given back goes back
// into the terminal, so that the program that reads after this one finds
// it; where the terminal will not take it (it is not this process's
// controlling terminal, or the system forbids it), it is kept here instead,
// ahead of the terminal's own bytes.
class TerminalInput final : public KeyInput {
 public:
  explicit TerminalInput(int fd) : fd_(fd) {}

  bool readable_within(int timeout_ms) const;
  bool holds_bytes() const { return !kept_.empty(); }
  std::optional<std::uint8_t> next_byte(int timeout_ms) override;
  void give_back(std::span<const std::uint8_t> bytes) override;
  // Drops the bytes kept here; the terminal's own are the caller's.
  void forget_kept() { kept_.clear(); }

 private:
  int fd_;
  std::vector<std::uint8_t> kept_;  // oldest first
  bool terminal_refuses_ = false;
};

// The keys of a terminal in key mode (TerminalMode) as PC key presses. Only
// the bytes of the key taken leave the terminal; after the first byte of a
// possible sequence the next one is waited for `sequence_wait` at most.
class TerminalKeyboard final : public console::Keyboard {
 public:
  TerminalKeyboard(int fd, KeyDecoder decoder,
                   std::chrono::milliseconds sequence_wait = std::chrono::milliseconds{5});

  bool enhanced() const override { return true; }
  bool key_waiting() override;
  console::KeyPress take_key() override;
  // Drops the keys in the terminal's input queue and those kept here.
  void discard_waiting() override;
  // Waits for a key. When the terminal is gone, or a termination signal
  // interrupts the wait (pending_termination()), it gives Esc at once.
  console::KeyPress wait_key() override;

 private:
  int fd_;
  TerminalInput input_;
  KeyDecoder decoder_;
  int sequence_wait_ms_;
};

}  // namespace arcdemo::platform
