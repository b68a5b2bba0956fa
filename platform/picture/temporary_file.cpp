#include "platform/picture/temporary_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "platform/picture/ending_signals.h"

namespace arcdemo::platform {

namespace {

constexpr std::string_view name_prefix = ".arcdemo-";
constexpr std::size_t random_letters = 6;
// Names tried before giving up, as mkstemp does when each is taken.
constexpr int names_to_try = 100;

// What the handler reads: the process-wide slot of the one temporary file.
struct Slot {
  volatile sig_atomic_t named = 0;  // folder and name hold an existing file
  int folder = -1;
  std::array<char, name_prefix.size() + random_letters + 1> name{};
  bool in_use = false;
  std::array<struct sigaction, NSIG> found{};
  std::array<bool, NSIG> replaced{};
};
Slot slot;

sigset_t removing_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : signals_that_end_the_process()) sigaddset(&set, number);
  return set;
}

// Removes the file, then hands the signal on as it was found: held while
// the handler runs, it arrives with that action once the handler returns.
extern "C" void remove_and_end(int number) {
  const int saved_errno = errno;
  if (slot.named != 0) unlinkat(slot.folder, slot.name.data(), 0);
  slot.named = 0;
  sigaction(number, &slot.found[static_cast<std::size_t>(number)], nullptr);
  raise(number);
  errno = saved_errno;
}

// Holds the signals off for as long as it lives; errno passes through.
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
  for (const int number : signals_that_end_the_process()) {
    const auto at = static_cast<std::size_t>(number);
    slot.replaced[at] = false;
    if (sigaction(number, nullptr, &slot.found[at]) != 0) continue;
    if ((slot.found[at].sa_flags & SA_SIGINFO) == 0 && slot.found[at].sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = remove_and_end;
    action.sa_mask = removing_set();
    slot.replaced[at] = sigaction(number, &action, nullptr) == 0;
  }
}

void put_handlers_back() {
  for (const int number : signals_that_end_the_process()) {
    const auto at = static_cast<std::size_t>(number);
    if (slot.replaced[at]) sigaction(number, &slot.found[at], nullptr);
    slot.replaced[at] = false;
  }
}

void forget_name() {
  if (slot.named != 0) unlinkat(slot.folder, slot.name.data(), 0);
  slot.named = 0;
}

// A fresh name in the slot: the prefix and letters drawn at random.
void draw_name(unsigned attempt) {
  constexpr std::string_view letters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::array<unsigned char, random_letters> drawn{};
  if (getrandom(drawn.data(), drawn.size(), GRND_NONBLOCK) != static_cast<ssize_t>(drawn.size())) {
    // No randomness yet this early in the boot: the clock and the process
    // make names that differ enough, the exclusive create does the rest.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    auto mixed = static_cast<unsigned long long>(now.tv_nsec) ^
                 (static_cast<unsigned long long>(getpid()) << 20) ^ (attempt * 0x9E3779B9u);
    for (unsigned char& byte : drawn) {
      byte = static_cast<unsigned char>(mixed);
      mixed = mixed * 6364136223846793005ull + 1442695040888963407ull;
      byte ^= static_cast<unsigned char>(mixed >> 56);
    }
  }
  std::memcpy(slot.name.data(), name_prefix.data(), name_prefix.size());
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    slot.name[name_prefix.size() + i] = letters[drawn[i] % letters.size()];
  }
  slot.name[name_prefix.size() + random_letters] = '\0';
}

}  // namespace

TemporaryFile::TemporaryFile(int folder) {
  if (slot.in_use) throw std::logic_error("one temporary file at a time");
  HeldSignals held;
  slot.in_use = true;
  slot.folder = folder;
  install_handlers();
  for (unsigned attempt = 0; attempt < names_to_try; ++attempt) {
    draw_name(attempt);
    descriptor_ = openat(folder, slot.name.data(),
                         O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (descriptor_ >= 0) {
      slot.named = 1;
      return;
    }
    if (errno != EEXIST) return;
  }
}

TemporaryFile::~TemporaryFile() {
  HeldSignals held;
  close();
  forget_name();
  put_handlers_back();
  slot.folder = -1;
  slot.in_use = false;
}

bool TemporaryFile::close() {
  if (descriptor_ < 0) return true;
  const int descriptor = descriptor_;
  // Cleared first, so a repeated close cannot hit a descriptor number reused since.
  descriptor_ = -1;
  return ::close(descriptor) == 0;
}

bool TemporaryFile::rename_to(const std::string& name) {
  const bool closed = close();
  HeldSignals held;
  if (closed && slot.named != 0 &&
      renameat(slot.folder, slot.name.data(), slot.folder, name.c_str()) == 0) {
    slot.named = 0;
    return true;
  }
  const int reason = slot.named != 0 ? errno : EBADF;
  forget_name();
  errno = reason;
  return false;
}

}  // namespace arcdemo::platform
