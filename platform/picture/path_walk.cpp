#include "platform/picture/path_walk.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <deque>
#include <vector>

namespace arcdemo::platform {
namespace {

// Links followed before giving up, as the kernel does.
constexpr int most_links = 40;

constexpr int folder_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;

std::deque<std::string> components_of(const std::string& path) {
  std::deque<std::string> parts;
  std::size_t at = 0;
  while (at < path.size()) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at) parts.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  return parts;
}

// The kernel's test under fs.protected_symlinks=1.
bool may_follow(const struct stat& folder, const struct stat& link) {
  if (link.st_uid == geteuid()) return true;
  if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return link.st_uid == folder.st_uid;
}

bool on_proc(int folder) {
  struct statfs found {};
  return fstatfs(folder, &found) == 0 && found.f_type == PROC_SUPER_MAGIC;
}

// The text of the link open (O_PATH, not followed) as `link`; errno set when
// it cannot be read.
bool read_link(int link, std::string& text) {
  std::vector<char> buffer(PATH_MAX);
  const ssize_t length = readlinkat(link, "", buffer.data(), buffer.size());
  if (length < 0) return false;
  if (static_cast<std::size_t>(length) >= buffer.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  text.assign(buffer.data(), static_cast<std::size_t>(length));
  return true;
}

// The file a /proc link names, opened for writing by the kernel. Without a
// reader a FIFO is refused (ENXIO) rather than waited for, and a socket
// cannot be opened at all (ENXIO): when the link names a descriptor of this
// process's own on that very node, that descriptor takes the bytes.
Descriptor open_proc_link(int folder, const std::string& name) {
  Descriptor opened(openat(folder, name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (opened.valid()) {
    const int flags = fcntl(opened.get(), F_GETFL);
    if (flags < 0 || fcntl(opened.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return Descriptor();
    return opened;
  }
  if (errno != ENXIO) return opened;
  const int why = errno;
  int number = -1;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  const Descriptor node(openat(folder, name.c_str(), O_PATH | O_CLOEXEC));
  struct stat named {};
  struct stat own {};
  if (error == std::errc{} && end == name.data() + name.size() && node.valid() &&
      fstat(node.get(), &named) == 0 && fstat(number, &own) == 0 && named.st_dev == own.st_dev &&
      named.st_ino == own.st_ino) {
    return Descriptor(fcntl(number, F_DUPFD_CLOEXEC, 0));
  }
  errno = why;
  return Descriptor();
}

}  // namespace

PathWalk walk_path(const std::string& path) {
  PathWalk walk;
  const auto failed = [&walk](int number) {
    walk.failure = std::strerror(number);
    return std::move(walk);
  };
  std::deque<std::string> parts = components_of(path);
  // A name ending in a slash names a folder, which no picture can be.
  const bool folder_named = path.ends_with('/');
  Descriptor folder(open(path.starts_with('/') ? "/" : ".", folder_flags));
  if (!folder.valid()) return failed(errno);
  int links = 0;
  while (!parts.empty()) {
    const std::string part = std::move(parts.front());
    parts.pop_front();
    const bool last = parts.empty();
    if (part == "." || part == "..") {
      if (last) return failed(EISDIR);
      if (part == "..") {
        Descriptor parent(openat(folder.get(), "..", folder_flags));
        if (!parent.valid()) return failed(errno);
        folder = std::move(parent);
      }
      continue;
    }
    Descriptor node(openat(folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!node.valid()) {
      if (errno != ENOENT || !last) return failed(errno);
      if (folder_named) return failed(EISDIR);
      walk.found.folder = std::move(folder);
      walk.found.name = part;
      return walk;
    }
    struct stat status {};
    if (fstat(node.get(), &status) != 0) return failed(errno);
    if (S_ISLNK(status.st_mode)) {
      if (++links > most_links) return failed(ELOOP);
      struct stat folder_status {};
      if (fstat(folder.get(), &folder_status) != 0) return failed(errno);
      if (!may_follow(folder_status, status)) {
        walk.failure =
            "it leads through a symbolic link of another user's in a folder anyone may write "
            "(not followed)";
        return walk;
      }
      if (on_proc(folder.get())) {
        if (!last) {
          Descriptor next(openat(folder.get(), part.c_str(), folder_flags));
          if (!next.valid()) return failed(errno);
          folder = std::move(next);
          continue;
        }
        walk.found.opened = open_proc_link(folder.get(), part);
        if (!walk.found.opened.valid()) return failed(errno);
        walk.found.folder = std::move(folder);
        return walk;
      }
      std::string text;
      if (!read_link(node.get(), text)) return failed(errno);
      if (text.empty()) return failed(ENOENT);
      if (text.starts_with('/')) {
        folder = Descriptor(open("/", folder_flags));
        if (!folder.valid()) return failed(errno);
      }
      const std::deque<std::string> more = components_of(text);
      parts.insert(parts.begin(), more.begin(), more.end());
      // A link to "/" or to "." leaves nothing after it: a folder.
      if (parts.empty()) return failed(EISDIR);
      continue;
    }
    if (!last) {
      if (!S_ISDIR(status.st_mode)) return failed(ENOTDIR);
      folder = std::move(node);
      continue;
    }
    if (S_ISDIR(status.st_mode)) return failed(EISDIR);
    if (folder_named) return failed(ENOTDIR);
    walk.found.folder = std::move(folder);
    walk.found.name = part;
    walk.found.node = std::move(node);
    walk.found.status = status;
    return walk;
  }
  return failed(EISDIR);
}

}  // namespace arcdemo::platform
