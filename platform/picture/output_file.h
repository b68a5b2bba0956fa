#pragma once
// Where a picture's bytes go, and how they get there:
//  - "-": standard output, written as it is;
//  - an existing FIFO, character or block device, or socket: opened (a
//    socket connected) and written in place;
//  - a /proc link to an open file (/dev/stdout, /dev/fd/N, /proc/self/fd/N):
//    the file the kernel opens through it, written in place (a regular one
//    from its start, cut to the picture's length), as with `cp`;
//  - otherwise a regular file, new or existing: written to a temporary file
//    beside it, flushed to the disk and renamed over it, so an existing file
//    is never left half-written. A replaced file keeps its owner, group,
//    permission bits, access ACL and extended attributes; one the caller
//    may not write is refused, as is one whose owner or attributes cannot be
//    kept. An existing file that no temporary can be put beside (its folder
//    the caller may not write) or that has other hard links is written in
//    place instead, as `cp` writes it, so that every name of it gets the
//    picture; except that in a folder anyone may write with the sticky bit,
//    where anyone may have made the links, a file is always replaced.
// The path is followed once, when the output is made (path_walk.h: a link
// is followed only where the kernel would follow it with
// fs.protected_symlinks=1), and everything after is done relative to the
// folder found: a folder or link swapped later changes nothing. A write
// beyond the file-size limit fails with its reason, as any other.

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/picture/descriptor.h"

namespace arcdemo::platform {

class OutputFile {
 public:
  // Looks at where `path` leads; error() tells when it cannot be written
  // (no such folder, a folder in the way, no permission, an owner or an
  // attribute that could not be kept, a link not followed), before any
  // work: a replacement is tried out, its temporary made and removed.
  explicit OutputFile(std::string path);

  // Writes `bytes` as the whole content; false with error() set.
  bool write(std::span<const std::uint8_t> bytes);
  // Why the file cannot be or was not written, naming it; empty when fine.
  // Names are shown escaped (shown_text), so that the message stays one line.
  const std::string& failure() const { return failure_; }
  const std::string& path() const { return path_; }
  // The path as a message shows it.
  std::string shown_path() const;

 private:
  enum class Kind {
    standard_output,
    open_file,  // file_, written from its start
    node,       // a FIFO or device, opened at the write
    socket,     // connected at the write
    replaced,   // file_ is the old file, for its attributes
    created
  };

  bool fail(const std::string& why);
  bool write_open_file(std::span<const std::uint8_t> bytes);
  bool write_node(std::span<const std::uint8_t> bytes);
  bool replace(std::span<const std::uint8_t> bytes);
  // Makes the temporary like the file it replaces; false with error() set.
  bool prepare(int temporary);
  void look_at_regular_file();

  std::string path_;  // as given
  Kind kind_ = Kind::created;
  Descriptor folder_;  // the folder of the last component, links followed
  std::string name_;   // the last component in that folder
  Descriptor node_;    // the node found there, not followed (O_PATH)
  dev_t device_ = 0;   // and which it is
  ino_t inode_ = 0;
  Descriptor file_;  // open for writing
  std::string failure_;
};

}  // namespace arcdemo::platform
