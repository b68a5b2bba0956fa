#include "platform/posix/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/posix/signals.h"

namespace arcdemo::platform {
namespace {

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

void keep_key_mode_in_the_foreground() noexcept {
  if (!terminal_held.load() || pending_termination() != 0 || in_background(held_terminal.fd)) {
    return;
  }
  if (!settings_known.load()) {
    reapply_held_key_mode_now();
    return;
  }
  termios now{};
  if (tcgetattr(held_terminal.fd, &now) != 0) return;
  const termios& keys = held_terminal.keys;
  if (now.c_lflag != keys.c_lflag || now.c_iflag != keys.c_iflag ||
      now.c_cc[VMIN] != keys.c_cc[VMIN] || now.c_cc[VTIME] != keys.c_cc[VTIME]) {
    apply_settings(held_terminal.fd, keys);
  }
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

bool TerminalInput::readable_within(int timeout_ms) const {
  pollfd request{fd_, POLLIN, 0};
  return poll(&request, 1, timeout_ms) > 0 && (request.revents & POLLIN) != 0;
}

std::optional<std::uint8_t> TerminalInput::next_byte(int timeout_ms) {
  if (!kept_.empty()) {
    const std::uint8_t byte = kept_.front();
    kept_.erase(kept_.begin());
    return byte;
  }
  if (!readable_within(timeout_ms)) return std::nullopt;
  std::uint8_t byte = 0;
  ssize_t count = 0;
  while ((count = read(fd_, &byte, 1)) < 0 && errno == EINTR) {
  }
  if (count != 1) return std::nullopt;
  return byte;
}

void TerminalInput::give_back(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  if (terminal_refuses_ || !kept_.empty()) {
    kept_.insert(kept_.begin(), bytes.begin(), bytes.end());
    return;
  }
  // The terminal queues a byte put back behind the bytes already waiting:
  // take those out first and put them back after. A byte typed in the
  // microseconds between lands among them.
  std::vector<std::uint8_t> queue(bytes.begin(), bytes.end());
  constexpr std::size_t terminal_queue_size = 4096;  // the line discipline's buffer
  std::array<std::uint8_t, 256> chunk{};
  while (queue.size() < terminal_queue_size + bytes.size() && readable_within(0)) {
    const ssize_t count = read(fd_, chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    queue.insert(queue.end(), chunk.begin(), chunk.begin() + count);
  }
  std::size_t put = 0;
  for (; put < queue.size(); ++put) {
    char byte = static_cast<char>(queue[put]);
    if (ioctl(fd_, TIOCSTI, &byte) != 0) break;
  }
  if (put < queue.size()) {
    terminal_refuses_ = true;
    kept_.assign(queue.begin() + static_cast<std::ptrdiff_t>(put), queue.end());
  }
}

TerminalKeyboard::TerminalKeyboard(int fd, KeyDecoder decoder,
                                   std::chrono::milliseconds sequence_wait)
    : fd_(fd),
      input_(fd),
      decoder_(std::move(decoder)),
      sequence_wait_ms_(static_cast<int>(
          std::clamp<std::chrono::milliseconds::rep>(sequence_wait.count(), 0, 1000))) {}

bool TerminalKeyboard::key_waiting() { return input_.holds_bytes() || input_.readable_within(0); }

console::KeyPress TerminalKeyboard::take_key() {
  // Known to be waiting; a terminal that hung up meanwhile still gives a key.
  return take_key_from(input_, decoder_, sequence_wait_ms_).value_or(terminal_escape_key);
}

void TerminalKeyboard::discard_waiting() {
  tcflush(fd_, TCIFLUSH);
  input_.forget_kept();
}

console::KeyPress TerminalKeyboard::wait_key() {
  for (;;) {
    if (key_waiting()) return take_key();
    // 0: a termination signal is pending; no POLLIN: hung up or closed.
    if ((wait_unless_terminated(fd_, POLLIN) & POLLIN) == 0) return terminal_escape_key;
  }
}

}  // namespace arcdemo::platform
