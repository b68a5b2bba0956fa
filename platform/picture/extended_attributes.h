#pragma once
// A file's extended attributes, its access ACL among them (the attribute
// system.posix_acl_access), copied from one open file to another.

#include <string>

namespace arcdemo::platform {

// Gives `to` every extended attribute of `from` that the caller may read,
// and no access ACL that `from` lacks (one inherited from the folder's
// default ACL). Empty when done, else the attribute that could not be kept
// and why. A file system without extended attributes has none to keep.
std::string copy_extended_attributes(int from, int to);

}  // namespace arcdemo::platform
