/*
 * Settles how the bytes will be written when the object is made, and carries that out in write().
 * The constructor follows symbolic links to the final target, checks access and records the
 * target's kind, with owner and mode for a regular file; it opens nothing. write() then sends the
 * bytes straight to a descriptor, or through a TemporaryFile renamed over the target. The first
 * failure stays in error_ and makes write() refuse from then on. The helpers report through errno,
 * so it is saved wherever a later call could overwrite it before reason() reads it.
 */
#include "platform/picture/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/picture/temporary_file.h"

namespace arcdemo::platform {

namespace {

// Links followed before giving up, as the kernel does.
constexpr int most_links = 40;

// "a/b" gives "a", "/a" gives "/" and a bare "a" gives ".", so the result can be joined with "/"
// and a name.
std::string directory_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string reason() { return std::strerror(errno); }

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

int connect_to(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating null must fit too: where sun_path has 108 bytes, as on Linux, the longest path
  // has 107.
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return -1;
  if (connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // close() may change errno, and the caller wants the reason connect() failed.
    const int why = errno;
    ::close(descriptor);
    errno = why;
    return -1;
  }
  return descriptor;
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
  target_ = path_;
  struct stat found {};
  for (int links = 0;; ++links) {
    // lstat() shows a link itself, not what it leads to, so a link to a missing name ends here
    // with that name as the file to create.
    if (lstat(target_.c_str(), &found) != 0) {
      if (errno != ENOENT) {
        fail(reason());
        return;
      }
      // A new file: its folder must take it.
      kind_ = Kind::created;
      if (faccessat(AT_FDCWD, directory_of(target_).c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        fail(reason());
      }
      return;
    }
    if (!S_ISLNK(found.st_mode)) break;
    // Forty links are followed and a forty-first is refused, which also ends a cycle of links.
    if (links == most_links) {
      errno = ELOOP;
      fail(reason());
      return;
    }
    // readlink() cuts a long target without saying so. The extra byte reveals it: a link of size 5
    // gets 6 bytes, and a result of 6 means it did not surely fit. A reported size of 0 gets 256
    // bytes.
    std::vector<char> link(static_cast<std::size_t>(found.st_size > 0 ? found.st_size : 255) + 1);
    const ssize_t length = readlink(target_.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
      if (length >= 0) errno = ENAMETOOLONG;
      fail(reason());
      return;
    }
    const std::string next(link.data(), static_cast<std::size_t>(length));
    // A relative link counts from the folder that holds it: "/a/b" pointing to "c" leads to
    // "/a/c".
    target_ = next.starts_with('/') ? next : directory_of(target_) + "/" + next;
  }
  if (S_ISDIR(found.st_mode)) {
    errno = EISDIR;
    fail(reason());
    return;
  }
  // Renaming over a file needs permission on its folder only, so the file's own write permission
  // has to be asked for here.
  if (faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
    fail(reason());
    return;
  }
  if (S_ISREG(found.st_mode)) {
    kind_ = Kind::replaced;
    owner_ = found.st_uid;
    group_ = found.st_gid;
    // Drops the file-type bits and keeps the permission, set-ID and sticky bits: 0100644 becomes
    // 0644.
    mode_ = found.st_mode & 07777;
  } else {
    kind_ = S_ISSOCK(found.st_mode) ? Kind::socket : Kind::in_place;
  }
}

bool OutputFile::fail(const std::string& why) {
  if (error_.empty()) error_ = "cannot write " + path_ + ": " + why;
  return false;
}

bool OutputFile::write(std::span<const std::uint8_t> bytes) {
  if (!error_.empty()) return false;
  FileSizeSignalIgnored size_limit_reported;
  if (kind_ == Kind::replaced || kind_ == Kind::created) return replace(bytes);
  return write_in_place(bytes);
}

bool OutputFile::write_in_place(std::span<const std::uint8_t> bytes) {
  if (kind_ == Kind::standard_output) {
    return write_all(STDOUT_FILENO, bytes) || fail(reason());
  }
  const int descriptor = kind_ == Kind::socket
                             ? connect_to(target_)
                             : open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return fail(reason());
  const bool written = write_all(descriptor, bytes);
  // close() may overwrite errno; when the write failed, its reason is the one reported.
  const int why = errno;
  const bool closed = close(descriptor) == 0;
  if (!written) errno = why;
  return (written && closed) || fail(reason());
}

bool OutputFile::replace(std::span<const std::uint8_t> bytes) {
  // In the target's own folder, so that the rename stays within one file system. Each early return
  // below leaves the removal to its destructor.
  TemporaryFile temporary(directory_of(target_));
  const int descriptor = temporary.descriptor();
  if (descriptor < 0) return fail(reason());
  if (kind_ == Kind::replaced) {
    // The owner first: a change of owner clears the set-ID bits.
    struct stat made {};
    if (fstat(descriptor, &made) != 0) return fail(reason());
    if ((made.st_uid != owner_ || made.st_gid != group_) &&
        fchown(descriptor, owner_, group_) != 0) {
      return fail("its owner cannot be kept: " + reason());
    }
    if (fchmod(descriptor, mode_) != 0) return fail(reason());
  } else {
    // mkstemp makes the file private; a picture is an ordinary file.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // new file gets 0644.
    umask(mask);
    if (fchmod(descriptor, 0666 & ~mask) != 0) return fail(reason());
  }
  if (!write_all(descriptor, bytes)) return fail(reason());
  // Flushed before the rename, so the name never holds a file the disk has
  // not got whole.
  if (fsync(descriptor) != 0 && errno != EINVAL) return fail(reason());
  // Closed before the rename, so an error reported only at close leaves the old file untouched.
  if (!temporary.close()) return fail(reason());
  return temporary.rename_to(target_) || fail(reason());
}

}  // namespace arcdemo::platform
