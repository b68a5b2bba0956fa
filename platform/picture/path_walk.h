#pragma once
// Where an output path leads, found once, component by component, as the
// kernel would find it, and held open: everything after is done relative to
// the descriptors found, so that a folder or a link swapped later changes
// nothing.
//
// A symbolic link is followed only where the kernel follows one under
// fs.protected_symlinks=1, whatever this machine's setting: when the folder
// holding it is not both sticky and writable by all, or when the link
// belongs to the caller or to the folder's owner. A planted link in a shared
// folder such as /tmp is refused, dangling or not.
//
// The links in /proc (/proc/self/fd/N, reached from /dev/stdout and
// /dev/fd/N) name open files, not paths: the kernel opens those for writing
// itself, and a socket among them (which cannot be opened) is reached
// through the process's own descriptor of it.

#include <sys/stat.h>

#include <string>

#include "platform/picture/descriptor.h"

namespace arcdemo::platform {

struct FoundPath {
  Descriptor folder;  // the folder that holds the last component (O_PATH)
  std::string name;   // the last component, in that folder
  // The node of that name, not followed (O_PATH), and what it is; not valid
  // when there is no such node yet.
  Descriptor node;
  struct stat status {};
  // The file a /proc link names, opened for writing; name is empty then.
  Descriptor opened;
};

struct PathWalk {
  FoundPath found;
  // Why the path leads nowhere a file may be written; empty when found.
  std::string failure;
};

PathWalk walk_path(const std::string& path);

}  // namespace arcdemo::platform
