/*
 * Makes a uniquely named file and ties its removal to both the object's destructor and a signal
 * handler. The two share the process-wide slot, where slot.named says whether there is a file to
 * remove. The constructor claims the slot, installs the handlers and then creates the file; a
 * successful rename_to() clears slot.named, so nothing is removed afterwards. Only the destructor
 * restores the handlers and frees the slot, even when no file could be made.
 */
#include "platform/picture/temporary_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace arcdemo::platform {

namespace {

constexpr std::array<int, 4> removing_signals{SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// What the handler reads: the process-wide slot of the one temporary file.
struct Slot {
  volatile sig_atomic_t named = 0;  // name holds the path of an existing file
  char name[PATH_MAX] = {};
  bool in_use = false;
  std::array<struct sigaction, removing_signals.size()> found{};
  std::array<bool, removing_signals.size()> replaced{};
};
Slot slot;

sigset_t removing_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : removing_signals) sigaddset(&set, number);
  return set;
}

// Removes the file, then ends the process by the same signal: held while
// the handler runs, it arrives with the default action once it returns.
extern "C" void remove_and_end(int number) {
  const int saved_errno = errno;
  if (slot.named != 0) unlink(slot.name);
  slot.named = 0;
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(number, &default_action, nullptr);
  raise(number);
  errno = saved_errno;
}

// Holds the four signals off for as long as it lives; errno passes through.
class HeldSignals {
 public:
  HeldSignals() {
    const sigset_t set = removing_set();
    // The earlier mask is kept and later restored, so signals the caller had already blocked stay
    // blocked.
    sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~HeldSignals() {
    const int saved_errno = errno;
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
    errno = saved_errno;
  }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_{};
};

void install_handlers() {
  for (std::size_t i = 0; i < removing_signals.size(); ++i) {
    slot.replaced[i] = false;
    if (sigaction(removing_signals[i], nullptr, &slot.found[i]) != 0) continue;
    if (slot.found[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = remove_and_end;
    // All four are held while the handler runs, so a second one cannot cut in between the removal
    // and the raise.
    action.sa_mask = removing_set();
    slot.replaced[i] = sigaction(removing_signals[i], &action, nullptr) == 0;
  }
}

void put_handlers_back() {
  for (std::size_t i = 0; i < removing_signals.size(); ++i) {
    if (slot.replaced[i]) sigaction(removing_signals[i], &slot.found[i], nullptr);
    slot.replaced[i] = false;
  }
}

void forget_name() {
  if (slot.named != 0) unlink(slot.name);
  slot.named = 0;
}

}  // namespace

TemporaryFile::TemporaryFile(const std::string& directory) {
  // Thrown before the slot is touched; as this object's destructor then never runs, the living
  // file keeps its slot and handlers.
  if (slot.in_use) throw std::logic_error("one temporary file at a time");
  const std::string pattern = directory + "/.arcdemo-XXXXXX";
  HeldSignals held;
  slot.in_use = true;
  install_handlers();
  if (pattern.size() >= sizeof slot.name) {
    errno = ENAMETOOLONG;
    return;
  }
  std::memcpy(slot.name, pattern.c_str(), pattern.size() + 1);
  descriptor_ = mkostemp(slot.name, O_CLOEXEC);
  // Set only once the file exists, since mkostemp() has by then put the final name into slot.name.
  if (descriptor_ >= 0) slot.named = 1;
}

TemporaryFile::~TemporaryFile() {
  HeldSignals held;
  close();
  forget_name();
  // Still under the held signals: one that arrived meanwhile meets the restored action, with the
  // file already gone.
  put_handlers_back();
  slot.in_use = false;
}

bool TemporaryFile::close() {
  if (descriptor_ < 0) return true;
  const int descriptor = descriptor_;
  // Cleared first, so a repeated close cannot hit a descriptor number reused since.
  descriptor_ = -1;
  return ::close(descriptor) == 0;
}

bool TemporaryFile::rename_to(const std::string& path) {
  const bool closed = close();
  HeldSignals held;
  if (closed && slot.named != 0 && std::rename(slot.name, path.c_str()) == 0) {
    slot.named = 0;
    return true;
  }
  // Taken before forget_name(), whose unlink() may change errno. It holds the failure of the close
  // or the rename, or EBADF when there was no file.
  const int reason = slot.named != 0 ? errno : EBADF;
  forget_name();
  errno = reason;
  return false;
}

}  // namespace arcdemo::platform
