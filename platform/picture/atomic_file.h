#pragma once
// A file written beside its final name and renamed into place only when it
// is complete, so an existing file is never left half-written.

#include <string>

namespace arcdemo::platform {

class AtomicFile {
 public:
  explicit AtomicFile(std::string path);
  ~AtomicFile();  // removes the temporary file unless committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // The temporary file's descriptor, -1 when it could not be made.
  int descriptor() const { return descriptor_; }
  // Flushes, closes and renames into place; false with error() set on failure.
  bool commit();
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  void fail(const std::string& why);

  std::string path_;
  std::string temporary_;
  int descriptor_ = -1;
  bool committed_ = false;
  std::string error_;
};

}  // namespace arcdemo::platform
