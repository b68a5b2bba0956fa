#pragma once
// A temporary file in a folder, to be renamed over its final name in that
// folder once it is complete. While it exists, every signal whose default
// action ends the process (ending_signals.h) removes it first; then the
// signal goes where it would have gone: the default action ends the process
// by that signal, a handler that was there first gets it, and a signal found
// ignored stays ignored.
//
// A signal handler can reach nothing but process-wide state, so the
// temporary's folder and name live there, in one slot: one temporary file at
// a time. The signals are held off while the file and the slot change
// together, so the handler never sees a file without its name or a name
// without its file.

#include <string>

namespace arcdemo::platform {

class TemporaryFile {
 public:
  // Creates a file of a short name, `.arcdemo-XXXXXX`, in the folder open
  // as `folder`, which must stay open while this lives. descriptor() is -1
  // and errno tells why when it could not be made.
  // Throws std::logic_error when another TemporaryFile is alive.
  explicit TemporaryFile(int folder);
  // Removes the file unless it was renamed; puts the handlers back.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int descriptor() const { return descriptor_; }
  // Closes the descriptor; false with errno set when the close failed.
  bool close();
  // Closes the file and renames it to `name` in its folder; false with
  // errno set, the file then removed.
  bool rename_to(const std::string& name);

 private:
  int descriptor_ = -1;
};

}  // namespace arcdemo::platform
