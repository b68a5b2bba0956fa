/*
 * The constructor creates a uniquely named temporary file, whose descriptor is then open for
 * writing, and commit() syncs and closes it before renaming. Errors are kept as text in error_;
 * once one is set, commit() does not rename, and the destructor deletes what was created.
 */
#include "platform/picture/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace arcdemo::platform {

namespace {

// "out/a.gif" gives "out", "/a.gif" gives "/" and "a.gif" gives ".".
std::string directory_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_name_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
  // Sharing the target's directory keeps both names on one file system, which rename needs.
  std::string pattern = directory_of(path_) + "/." + base_name_of(path_) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  descriptor_ = mkstemp(name.data());
  if (descriptor_ < 0) {
    fail(std::strerror(errno));
    return;
  }
  temporary_.assign(name.data());
  // mkstemp makes the file private; a picture is an ordinary file.
  const mode_t mask = umask(0);
  umask(mask);
  // With a mask of 022 this gives 0644.
  fchmod(descriptor_, 0666 & ~mask);
}

AtomicFile::~AtomicFile() {
  if (descriptor_ >= 0) close(descriptor_);
  if (!committed_ && !temporary_.empty()) unlink(temporary_.c_str());
}

void AtomicFile::fail(const std::string& why) {
  // The first failure is kept, since later ones often follow from it.
  if (error_.empty()) error_ = "cannot write " + path_ + ": " + why;
}

bool AtomicFile::commit() {
  if (temporary_.empty()) return false;
  if (!error_.empty()) return false;
  if (descriptor_ >= 0) {
    // EINVAL means the descriptor cannot be synced, which is tolerated.
    if (fsync(descriptor_) != 0 && errno != EINVAL) fail(std::strerror(errno));
    if (close(descriptor_) != 0) fail(std::strerror(errno));
    // Stops the destructor closing it again.
    descriptor_ = -1;
  }
  if (error_.empty() && std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    fail(std::strerror(errno));
  }
  committed_ = error_.empty();
  return committed_;
}

}  // namespace arcdemo::platform
