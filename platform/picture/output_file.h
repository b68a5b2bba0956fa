#pragma once
// Where a picture's bytes go, and how they get there:
//  - "-": standard output, written as it is;
//  - an existing FIFO, character or block device, or socket: opened (a
//    socket connected) and written in place;
//  - otherwise a regular file, new or existing: written to a temporary file
//    beside it, flushed to the disk and renamed over it, so an existing file
//    is never left half-written. A symbolic link is followed to its final
//    target, which is replaced; the link stays. A replaced file keeps its
//    owner, group and permission bits; one the caller may not write (as its
//    permissions say) is refused, as is one whose owner cannot be kept.
// A write beyond the file-size limit fails with its reason, as any other.

#include <cstdint>
#include <span>
#include <string>

namespace arcdemo::platform {

class OutputFile {
 public:
  // Looks at where `path` leads; error() tells when it cannot be written
  // (no such folder, a folder in the way, no permission), before any work.
  explicit OutputFile(std::string path);

  // Writes `bytes` as the whole content; false with error() set.
  bool write(std::span<const std::uint8_t> bytes);
  // Why the file cannot be or was not written, naming it; empty when fine.
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  enum class Kind { standard_output, in_place, socket, replaced, created };

  bool fail(const std::string& why);
  bool write_in_place(std::span<const std::uint8_t> bytes);
  bool replace(std::span<const std::uint8_t> bytes);

  std::string path_;    // as given
  std::string target_;  // the final target, symbolic links followed
  Kind kind_ = Kind::created;
  unsigned owner_ = 0;  // of the file replaced
  unsigned group_ = 0;
  unsigned mode_ = 0;
  std::string error_;
};

}  // namespace arcdemo::platform
