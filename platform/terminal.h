#pragma once
// The terminal the program was started from: its settings as found, the key
// mode the program runs it in, and its keys as PC key presses.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "console/keyboard.h"
#include "platform/terminal_keys.h"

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

// Whether this process's group is the terminal's foreground group (or the
// terminal has none to tell); a process in the background must neither
// read the terminal nor change its settings, or it is stopped.
bool terminal_in_foreground(int fd) noexcept;

// The keys of a terminal in key mode (TerminalMode) as PC key presses. Only
// the bytes of the key taken are read from the terminal; after the first
// byte of a possible sequence the next one is waited for `sequence_wait` at
// most. Bytes read past a key (only after a malformed sequence) are kept
// for the next key.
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
  bool readable_within(int timeout_ms) const;
  bool read_byte_within(int timeout_ms, std::uint8_t& byte) const;

  int fd_;
  KeyDecoder decoder_;
  int sequence_wait_ms_;
  std::array<std::uint8_t, KeyDecoder::max_key_length> kept_{};
  std::size_t kept_count_ = 0;
};

}  // namespace arcdemo::platform
