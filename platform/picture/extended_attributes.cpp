/*
 * Lists the attribute names of the source, then reads and sets the values one by one through a
 * single reused buffer. A value that cannot be read or set ends the copy, and the attributes
 * already set stay on the target. The target's own access ACL is dealt with last, once the whole
 * list has been seen.
 */
#include "platform/picture/extended_attributes.h"

#include <sys/types.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/presentation/shown_text.h"

namespace arcdemo::platform {
namespace {

constexpr std::string_view access_acl = "system.posix_acl_access";

// Fills `buffer` by `call(data, size)`, growing it while the call says it is
// too small; false with errno set.
template <typename Call>
bool read_sized(std::vector<char>& buffer, Call call) {
  for (;;) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0) return false;
    buffer.resize(static_cast<std::size_t>(size));
    // With a size of 0 the second call would only ask for the size again.
    if (size == 0) return true;
    const ssize_t got = call(buffer.data(), buffer.size());
    if (got >= 0) {
      buffer.resize(static_cast<std::size_t>(got));
      return true;
    }
    // ERANGE means the data grew between the two calls, so the size is asked for afresh.
    if (errno != ERANGE) return false;
  }
}

// ENOTSUP is EOPNOTSUPP on Linux.
bool unsupported(int number) { return number == ENOTSUP; }

std::string failed(std::string_view name) { return shown_text(name) + ": " + std::strerror(errno); }

}  // namespace

std::string copy_extended_attributes(int from, int to) {
  std::vector<char> names;
  if (!read_sized(names,
                  [from](char* data, std::size_t size) { return flistxattr(from, data, size); })) {
    return unsupported(errno) ? std::string{} : failed("the list of them");
  }
  bool has_access_acl = false;
  std::vector<char> value;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.data() + at;
    const std::size_t length = std::strlen(name);
    // Each name ends in a NUL: for "user.a" and "user.b", `at` goes 0, 7, 14.
    at += length + 1;
    if (length == 0) continue;
    has_access_acl = has_access_acl || name == access_acl;
    if (!read_sized(value, [from, name](char* data, std::size_t size) {
          return fgetxattr(from, name, data, size);
        })) {
      // Gone since it was listed: there is nothing to keep.
      if (errno == ENODATA) continue;
      return failed(name);
    }
    if (fsetxattr(to, name, value.data(), value.size(), 0) != 0) return failed(name);
  }
  // ENODATA here means that the target had no such ACL either.
  if (!has_access_acl && fremovexattr(to, access_acl.data()) != 0 && errno != ENODATA &&
      !unsupported(errno)) {
    return failed(access_acl);
  }
  return {};
}

}  // namespace arcdemo::platform
