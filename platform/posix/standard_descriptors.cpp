#include "platform/posix/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace arcdemo::platform {
namespace {

bool is_closed(int fd) noexcept { return fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

// open() gives the lowest free descriptor: filled in order 0, 1, 2, each
// closed one takes its own number.
bool fill_if_closed(int fd) noexcept {
  if (!is_closed(fd)) return false;
  const int filled = open("/dev/null", O_RDWR);
  if (filled != fd && filled >= 0) {
    dup2(filled, fd);
    close(filled);
  }
  return true;
}

}  // namespace

ClosedStandardDescriptors fill_closed_standard_descriptors() noexcept {
  ClosedStandardDescriptors closed;
  closed.input = fill_if_closed(STDIN_FILENO);
  closed.output = fill_if_closed(STDOUT_FILENO);
  closed.error = fill_if_closed(STDERR_FILENO);
  return closed;
}

}  // namespace arcdemo::platform
