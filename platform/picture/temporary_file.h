#pragma once
// A temporary file in a folder, to be renamed over its final name once it is
// complete. While it exists, SIGTERM, SIGINT, SIGHUP and SIGQUIT remove it
// before the process ends as the signal would end it (a signal found
// ignored stays ignored).
//
// A signal handler can reach nothing but process-wide state, so the
// temporary's name lives there, in one slot: one temporary file at a time.
// The signals are held off while the file and the slot change together, so
// the handler never sees a file without its name or a name without its file.

#include <string>

namespace arcdemo::platform {

class TemporaryFile {
 public:
  // Creates a file of a short name, `.arcdemo-XXXXXX`, in `directory`.
  // descriptor() is -1 and errno tells why when it could not be made.
  // Throws std::logic_error when another TemporaryFile is alive.
  explicit TemporaryFile(const std::string& directory);
  // Removes the file unless it was renamed; puts the handlers back.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int descriptor() const { return descriptor_; }
  // Closes the descriptor; false with errno set when the close failed.
  bool close();
  // Closes and renames the file to `path`; false with errno set, the file
  // then removed.
  bool rename_to(const std::string& path);

 private:
  int descriptor_ = -1;
};

}  // namespace arcdemo::platform
