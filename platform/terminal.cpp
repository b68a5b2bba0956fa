#include "platform/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/signals.h"

namespace arcdemo::platform {
namespace {

constexpr console::KeyPress escape_key{0x1B, 0};

// The held terminal. Signal handlers and the exit of the process read it;
// they cannot be handed an object. Written only while `terminal_held` is
// false, so a handler never sees it half written.
struct HeldTerminal {
  int fd = -1;
  termios found{};
  termios keys{};
};
HeldTerminal held_terminal;
std::atomic<bool> terminal_held{false};
// Held from the background, the terminal's settings are read when the
// process first gets the foreground (by the SIGCONT handler; until then
// there is nothing to put back), since the foreground job may change them
// meanwhile.
std::atomic<bool> settings_known{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read from signal handlers");

termios key_mode_of(const termios& found) {
  termios keys = found;
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  keys.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  keys.c_cc[VMIN] = 0;
  keys.c_cc[VTIME] = 0;
  return keys;
}

// A process in the background must not change the terminal: its settings
// belong to the foreground job, and trying would stop the process.
bool in_background(int fd) noexcept {
  const pid_t foreground = tcgetpgrp(fd);
  return foreground != -1 && foreground != getpgrp();
}

void apply_settings(int fd, const termios& settings) noexcept {
  if (in_background(fd)) return;
  while (tcsetattr(fd, TCSANOW, &settings) != 0 && errno == EINTR) {
  }
}

void restore_at_exit() { restore_held_terminal_now(); }

}  // namespace

void restore_held_terminal_now() noexcept {
  if (!terminal_held.load() || !settings_known.load()) return;
  const int saved_errno = errno;
  apply_settings(held_terminal.fd, held_terminal.found);
  errno = saved_errno;
}

void reapply_held_key_mode_now() noexcept {
  if (!terminal_held.load()) return;
  const int saved_errno = errno;
  if (in_background(held_terminal.fd)) {
    errno = saved_errno;
    return;
  }
  if (!settings_known.load() && tcgetattr(held_terminal.fd, &held_terminal.found) == 0) {
    held_terminal.keys = key_mode_of(held_terminal.found);
    settings_known.store(true);
  }
  if (settings_known.load()) apply_settings(held_terminal.fd, held_terminal.keys);
  errno = saved_errno;
}

std::unique_ptr<TerminalMode> TerminalMode::enter(int fd) {
  if (terminal_held.load() || isatty(fd) != 1) return nullptr;
  termios found{};
  if (tcgetattr(fd, &found) != 0) return nullptr;

  held_terminal = HeldTerminal{fd, found, key_mode_of(found)};
  // From the background the terminal is left alone until the foreground
  // comes (reapply_held_key_mode_now()).
  const bool background = in_background(fd);
  settings_known.store(!background);
  terminal_held.store(true);
  int result = 0;
  // TCSANOW: switching modes must not drop keys that were typed already.
  if (!background) {
    while ((result = tcsetattr(fd, TCSANOW, &held_terminal.keys)) != 0 && errno == EINTR) {
    }
  }
  if (result != 0) {
    terminal_held.store(false);
    return nullptr;
  }
  // Even when a library ends the process with exit(), the terminal gets
  // its settings back.
  static const bool exit_restore_registered = [] {
    std::atexit(restore_at_exit);
    std::at_quick_exit(restore_at_exit);
    return true;
  }();
  static_cast<void>(exit_restore_registered);
  return std::unique_ptr<TerminalMode>(new TerminalMode(fd));
}

TerminalMode::~TerminalMode() { restore(); }

void TerminalMode::restore() {
  if (!held_) return;
  held_ = false;
  // Let go first, so that a handler running now cannot put the key mode
  // back after the settings found are in force.
  terminal_held.store(false);
  if (settings_known.load()) apply_settings(fd_, held_terminal.found);
}

bool terminal_in_foreground(int fd) noexcept { return !in_background(fd); }

TerminalKeyboard::TerminalKeyboard(int fd, KeyDecoder decoder,
                                   std::chrono::milliseconds sequence_wait)
    : fd_(fd),
      decoder_(std::move(decoder)),
      sequence_wait_ms_(static_cast<int>(
          std::clamp<std::chrono::milliseconds::rep>(sequence_wait.count(), 0, 1000))) {}

bool TerminalKeyboard::readable_within(int timeout_ms) const {
  pollfd request{fd_, POLLIN, 0};
  return poll(&request, 1, timeout_ms) > 0 && (request.revents & POLLIN) != 0;
}

bool TerminalKeyboard::read_byte_within(int timeout_ms, std::uint8_t& byte) const {
  if (!readable_within(timeout_ms)) return false;
  ssize_t count = 0;
  while ((count = read(fd_, &byte, 1)) < 0 && errno == EINTR) {
  }
  return count == 1;
}

bool TerminalKeyboard::key_waiting() { return kept_count_ > 0 || readable_within(0); }

console::KeyPress TerminalKeyboard::take_key() {
  std::array<std::uint8_t, KeyDecoder::max_key_length> bytes{};
  std::size_t count = kept_count_;
  std::copy_n(kept_.begin(), kept_count_, bytes.begin());
  kept_count_ = 0;

  if (count == 0) {
    // Known to be waiting; a terminal that hung up meanwhile still gives a key.
    if (!read_byte_within(0, bytes[0])) return escape_key;
    count = 1;
  }
  // One byte at a time, so that nothing of the following keys is taken.
  while (count < bytes.size() && decoder_.wants_more(std::span(bytes.data(), count)) &&
         read_byte_within(sequence_wait_ms_, bytes[count])) {
    ++count;
  }
  const DecodedKey decoded = decoder_.decode(std::span(bytes.data(), count));
  const std::size_t used = std::clamp<std::size_t>(decoded.length, 1, count);
  kept_count_ = count - used;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(used), kept_count_, kept_.begin());
  return decoded.key;
}

void TerminalKeyboard::discard_waiting() {
  tcflush(fd_, TCIFLUSH);
  kept_count_ = 0;
}

console::KeyPress TerminalKeyboard::wait_key() {
  for (;;) {
    if (key_waiting()) return take_key();
    // 0: a termination signal is pending; no POLLIN: hung up or closed.
    if ((wait_unless_terminated(fd_, POLLIN) & POLLIN) == 0) return escape_key;
  }
}

}  // namespace arcdemo::platform
