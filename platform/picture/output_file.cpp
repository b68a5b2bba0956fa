#include "platform/picture/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/picture/extended_attributes.h"
#include "platform/picture/path_walk.h"
#include "platform/picture/temporary_file.h"
#include "platform/presentation/shown_text.h"

namespace arcdemo::platform {

namespace {

std::string reason() { return std::strerror(errno); }

// A folder where anyone may make and remove names, the sticky bit keeping
// each to their own (/tmp): the links of a file there may be anyone's doing.
bool shared(const struct stat& folder) {
  return (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
}

// While it lives, a write beyond the file-size limit fails with EFBIG
// instead of the signal ending the process without a word.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &found_);
  }
  ~FileSizeSignalIgnored() { sigaction(SIGXFSZ, &found_, nullptr); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction found_ {};
};

// Writes everything, going on after interruptions and partial writes.
bool write_all(int descriptor, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of zero bytes sets no errno, so one is supplied for reason() to report.
      if (written == 0) errno = EIO;
      return false;
    }
    // If 4 of 10 bytes were taken, the next turn offers the remaining 6.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// A stream connected to the socket open (O_PATH) as `socket`: connect(2)
// takes only a path, and the descriptor's own entry in /proc leads to that
// very node, whatever became of its name.
Descriptor connect_to(int socket_node) {
  const std::string path = "/proc/self/fd/" + std::to_string(socket_node);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  Descriptor connected(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!connected.valid()) return connected;
  if (connect(connected.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    connected.reset();
  }
  return connected;
}

// Writes and closes `descriptor`; false with errno set.
bool write_and_close(Descriptor& descriptor, std::span<const std::uint8_t> bytes) {
  const bool written = write_all(descriptor.get(), bytes);
  const int why = errno;
  const bool closed = descriptor.close();
  if (!written) errno = why;
  return written && closed;
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  if (path_.empty()) {
    fail("no file name");
    return;
  }
  if (path_ == "-") {
    kind_ = Kind::standard_output;
    if (fcntl(STDOUT_FILENO, F_GETFL) < 0) fail("standard output is closed");
    return;
  }
  PathWalk walk = walk_path(path_);
  if (!walk.failure.empty()) {
    fail(walk.failure);
    return;
  }
  FoundPath& found = walk.found;
  folder_ = std::move(found.folder);
  name_ = std::move(found.name);
  if (found.opened.valid()) {
    kind_ = Kind::open_file;
    file_ = std::move(found.opened);
    return;
  }
  if (!found.node.valid()) {
    // A new file: its folder must take it.
    kind_ = Kind::created;
    if (faccessat(folder_.get(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
      fail(reason());
      return;
    }
    TemporaryFile trial(folder_.get());
    if (trial.descriptor() < 0) fail(reason());
    return;
  }
  node_ = std::move(found.node);
  device_ = found.status.st_dev;
  inode_ = found.status.st_ino;
  if (S_ISREG(found.status.st_mode)) {
    look_at_regular_file();
    return;
  }
  kind_ = S_ISSOCK(found.status.st_mode) ? Kind::socket : Kind::node;
  if (faccessat(folder_.get(), name_.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
    fail(reason());
  }
}

void OutputFile::look_at_regular_file() {
  // Opened for writing now, which asks the kernel whether the caller may
  // (its permissions, its ACL, a read-only file system); without waiting,
  // should a FIFO have taken its place.
  file_.reset(openat(folder_.get(), name_.c_str(),
                     O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {};
  struct stat folder {};
  if (!file_.valid() || fstat(file_.get(), &opened) != 0 || fstat(folder_.get(), &folder) != 0) {
    fail(reason());
    return;
  }
  if (opened.st_dev != device_ || opened.st_ino != inode_) {
    fail("it was replaced while it was looked at");
    return;
  }
  const int flags = fcntl(file_.get(), F_GETFL);
  if (flags < 0 || fcntl(file_.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    fail(reason());
    return;
  }
  kind_ = Kind::open_file;
  if (opened.st_nlink > 1 && !shared(folder)) return;
  if (faccessat(folder_.get(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
    // No temporary can be made beside it.
    if (errno == EACCES || errno == EPERM) return;
    fail(reason());
    return;
  }
  kind_ = Kind::replaced;
  // Tried out now, so that an owner or an attribute that cannot be kept is
  // refused before the picture is drawn.
  TemporaryFile trial(folder_.get());
  if (trial.descriptor() < 0) {
    fail(reason());
    return;
  }
  prepare(trial.descriptor());
}

std::string OutputFile::shown_path() const { return shown_text(path_); }

bool OutputFile::fail(const std::string& why) {
  if (failure_.empty()) failure_ = "cannot write " + shown_path() + ": " + why;
  return false;
}

bool OutputFile::write(std::span<const std::uint8_t> bytes) {
  if (!failure_.empty()) return false;
  FileSizeSignalIgnored size_limit_reported;
  switch (kind_) {
    case Kind::standard_output:
      return write_all(STDOUT_FILENO, bytes) || fail(reason());
    case Kind::open_file:
      return write_open_file(bytes);
    case Kind::node:
      return write_node(bytes);
    case Kind::socket: {
      Descriptor connected = connect_to(node_.get());
      return (connected.valid() && write_and_close(connected, bytes)) || fail(reason());
    }
    case Kind::replaced:
    case Kind::created:
      break;
  }
  return replace(bytes);
}

bool OutputFile::write_open_file(std::span<const std::uint8_t> bytes) {
  struct stat status {};
  if (fstat(file_.get(), &status) != 0) return fail(reason());
  if (S_ISREG(status.st_mode) && ftruncate(file_.get(), 0) != 0) return fail(reason());
  return write_and_close(file_, bytes) || fail(reason());
}

bool OutputFile::write_node(std::span<const std::uint8_t> bytes) {
  Descriptor opened(
      openat(folder_.get(), name_.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  struct stat status {};
  if (!opened.valid() || fstat(opened.get(), &status) != 0) return fail(reason());
  if (status.st_dev != device_ || status.st_ino != inode_) {
    return fail("it was replaced while the picture was drawn");
  }
  return write_and_close(opened, bytes) || fail(reason());
}

bool OutputFile::prepare(int temporary) {
  if (kind_ == Kind::created) {
    // The temporary is made private; a picture is an ordinary file.
    const mode_t mask = umask(0);
    umask(mask);
    return fchmod(temporary, 0666 & ~mask) == 0 || fail(reason());
  }
  // The owner first: a change of owner clears the set-ID bits. The ACL
  // after the mode, whose group bits it sets to its mask.
  struct stat old {};
  struct stat made {};
  if (fstat(file_.get(), &old) != 0 || fstat(temporary, &made) != 0) return fail(reason());
  if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
      fchown(temporary, old.st_uid, old.st_gid) != 0) {
    return fail("its owner cannot be kept: " + reason());
  }
  if (fchmod(temporary, old.st_mode & 07777) != 0) return fail(reason());
  const std::string lost = copy_extended_attributes(file_.get(), temporary);
  return lost.empty() || fail("its extended attributes cannot be kept: " + lost);
}

bool OutputFile::replace(std::span<const std::uint8_t> bytes) {
  TemporaryFile temporary(folder_.get());
  const int descriptor = temporary.descriptor();
  if (descriptor < 0) return fail(reason());
  if (!prepare(descriptor)) return false;
  if (!write_all(descriptor, bytes)) return fail(reason());
  // Flushed before the rename, so the name never holds a file the disk has
  // not got whole.
  if (fsync(descriptor) != 0 && errno != EINVAL) return fail(reason());
  if (!temporary.close()) return fail(reason());
  return temporary.rename_to(name_) || fail(reason());
}

}  // namespace arcdemo::platform
