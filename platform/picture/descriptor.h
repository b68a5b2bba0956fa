#pragma once
// An open file descriptor, closed when it goes; errno passes through.

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace arcdemo::platform {

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int number) : number_(number) {}
  ~Descriptor() { reset(); }
  Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) reset(std::exchange(other.number_, -1));
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return number_; }
  bool valid() const { return number_ >= 0; }
  void reset(int number = -1) {
    if (number_ >= 0) {
      const int saved_errno = errno;
      ::close(number_);
      errno = saved_errno;
    }
    number_ = number;
  }
  // Closes it, reporting the close's failure (false, errno set).
  bool close() { return ::close(std::exchange(number_, -1)) == 0; }

 private:
  int number_ = -1;
};

}  // namespace arcdemo::platform
