/*
 * Reads single bytes and writes whole buffers on file descriptors, and copies the environment into
 * strings. Both directions try again after an interrupted or would-block call. They wait through
 * wait_unless_terminated, so a pending termination ends the wait instead of being lost in a retry.
 */
#include "platform/posix_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/signals.h"

extern char** environ;

namespace arcdemo::platform {

InputByte read_byte(int fd) {
  std::uint8_t value = 0;
  for (;;) {
    // Waiting in poll rather than in read lets a termination signal through
    // at any moment, and copes with descriptors in non-blocking mode.
    if (wait_unless_terminated(fd, POLLIN) == 0) return {InputResult::interrupted, 0};
    const ssize_t count = read(fd, &value, 1);
    if (count == 1) return {InputResult::byte, value};
    if (count == 0) return {InputResult::end_of_input, 0};
    // EAGAIN can still follow the wait, for example when another process took the byte first; the
    // loop then waits again.
    if (errno != EINTR && errno != EAGAIN) return {InputResult::failed, 0};
  }
}

InputByte read_stdin_byte() { return read_byte(STDIN_FILENO); }

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(fd, bytes.data(), bytes.size());
    if (count > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(count));
      continue;
    }
    // Part of the bytes may already be written when this gives false; the caller is not told how
    // many.
    if (count == 0 || (errno != EINTR && errno != EAGAIN)) return false;
    if (wait_unless_terminated(fd, POLLOUT) == 0) return false;
  }
  return true;
}

bool write_stdout(std::span<const std::uint8_t> bytes) { return write_all(STDOUT_FILENO, bytes); }

bool write_stdout(std::string_view text) {
  return write_stdout(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool is_terminal(int fd) { return isatty(fd) == 1; }
bool stdin_is_terminal() { return is_terminal(STDIN_FILENO); }
bool stdout_is_terminal() { return is_terminal(STDOUT_FILENO); }

std::vector<std::string> environment_strings() {
  std::vector<std::string> strings;
  if (environ == nullptr) return strings;
  // The environment array ends with a null pointer, not a count.
  for (char** entry = environ; *entry != nullptr; ++entry) strings.emplace_back(*entry);
  return strings;
}

}  // namespace arcdemo::platform
