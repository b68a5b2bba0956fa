#include "platform/posix/posix_io.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/posix/signals.h"

extern char** environ;

namespace arcdemo::platform {

namespace {

// Events already taken off the display's connection by the library do not
// make it readable again: the wait looks at the companion this often too.
constexpr int companion_look_ms = 250;
// Without a descriptor to watch, looking is all there is.
constexpr int companion_only_look_ms = 30;

// Waits until `fd` is readable. false: a termination or the companion ended
// the wait; `result` says which.
bool wait_readable(int fd, WaitCompanion* companion, console::InputRead& result) {
  for (;;) {
    const bool looking = companion != nullptr && companion->active();
    if (looking && companion->handle_events()) {
      result = console::InputRead::gave_way;
      return false;
    }
    std::array<pollfd, 2> requests{pollfd{fd, POLLIN, 0}, pollfd{-1, POLLIN, 0}};
    if (looking) requests[1].fd = companion->descriptor();
    const int timeout_ms =
        !looking ? -1 : (requests[1].fd < 0 ? companion_only_look_ms : companion_look_ms);
    const int ready = wait_any_unless_terminated(requests, timeout_ms);
    if (ready < 0) {
      result = console::InputRead::interrupted;
      return false;
    }
    if (requests[0].revents != 0) return true;
  }
}

// A descriptor open for writing only (the write end of a pipe) never
// becomes readable: a wait for it would never end.
bool open_for_writing_only(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags != -1 && (flags & O_ACCMODE) == O_WRONLY;
}

}  // namespace

InputByte read_byte(int fd, WaitCompanion* companion) {
  if (open_for_writing_only(fd)) return {console::InputRead::failed, 0};
  std::uint8_t value = 0;
  for (;;) {
    // Waiting in poll rather than in read lets a termination signal through
    // at any moment, and copes with descriptors in non-blocking mode.
    console::InputRead stopped = console::InputRead::interrupted;
    if (!wait_readable(fd, companion, stopped)) return {stopped, 0};
    const ssize_t count = read(fd, &value, 1);
    if (count == 1) return {console::InputRead::byte, value};
    if (count == 0) return {console::InputRead::end_of_input, 0};
    if (errno != EINTR && errno != EAGAIN) return {console::InputRead::failed, 0};
  }
}

InputByte read_stdin_byte(WaitCompanion* companion) { return read_byte(STDIN_FILENO, companion); }

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(fd, bytes.data(), bytes.size());
    if (count > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(count));
      continue;
    }
    if (count == 0 || (errno != EINTR && errno != EAGAIN)) return false;
    if (wait_unless_terminated(fd, POLLOUT) == 0) return false;
  }
  return true;
}

bool write_stdout(std::span<const std::uint8_t> bytes) { return write_all(STDOUT_FILENO, bytes); }

bool write_stdout(std::string_view text) {
  return write_stdout(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void write_error_line(std::string_view line) {
  std::string text(line);
  text += '\n';
  std::span<const char> left(text);
  while (!left.empty()) {
    const ssize_t count = write(STDERR_FILENO, left.data(), left.size());
    if (count > 0) {
      left = left.subspan(static_cast<std::size_t>(count));
    } else if (count < 0 && errno == EAGAIN) {
      pollfd writable{STDERR_FILENO, POLLOUT, 0};
      poll(&writable, 1, -1);
    } else if (count == 0 || errno != EINTR) {
      return;
    }
  }
}

bool is_terminal(int fd) { return isatty(fd) == 1; }
bool stdin_is_terminal() { return is_terminal(STDIN_FILENO); }
bool stdout_is_terminal() { return is_terminal(STDOUT_FILENO); }

std::vector<std::string> environment_strings() {
  std::vector<std::string> strings;
  if (environ == nullptr) return strings;
  for (char** entry = environ; *entry != nullptr; ++entry) strings.emplace_back(*entry);
  return strings;
}

}  // namespace arcdemo::platform
