#include "platform/posix/signals.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "platform/posix/terminal.h"

namespace arcdemo::platform {
namespace {

// What the handlers share with the program. A handler is given nothing but
// the signal number, so this has to be static. The dispositions found are
// written before the handler that reads them is installed.
volatile std::sig_atomic_t pending_signal = 0;
volatile std::sig_atomic_t grace_seconds = 2;
volatile std::sig_atomic_t alarm_arrived_ignored = 0;
std::array<struct sigaction, NSIG> found_actions{};
bool signals_installed = false;  // touched only by the program, never by a handler

// An alternate stack for the fault handlers, large enough for the chained
// handler of a sanitizer as well.
constexpr std::size_t fault_stack_size = 64 * 1024;

[[noreturn]] void die_now(int signal_number) noexcept {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  sigset_t only{};
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);
}

void on_interrupt(int) {}

void on_termination(int signal_number, siginfo_t* info, void*) {
  const int saved_errno = errno;
  // The kernel's SIGALRM while a termination is pending is the grace timer's.
  const bool grace_over = signal_number == SIGALRM && pending_signal != 0 && info != nullptr &&
                          info->si_code == SI_KERNEL;
  if (signal_number == SIGALRM && alarm_arrived_ignored != 0 && !grace_over) {
    errno = saved_errno;
    return;
  }
  restore_held_terminal_now();
  // The grace time is over, or a second request came: either ends it now.
  if (pending_signal != 0) die_now(grace_over ? pending_signal : signal_number);
  pending_signal = signal_number;
  alarm(static_cast<unsigned>(grace_seconds));
  errno = saved_errno;
}

void on_fault(int signal_number, siginfo_t* info, void* context) {
  restore_held_terminal_now();
  // What answered the fault before takes it over again, now. The default
  // action comes when the handler returns: the signal raised here is
  // blocked until then, and a fault of the code would recur anyway.
  const struct sigaction& found = found_actions[static_cast<std::size_t>(signal_number)];
  sigaction(signal_number, &found, nullptr);
  if ((found.sa_flags & SA_SIGINFO) != 0) {
    if (found.sa_sigaction != nullptr) found.sa_sigaction(signal_number, info, context);
    return;
  }
  if (found.sa_handler != SIG_DFL && found.sa_handler != SIG_IGN) {
    found.sa_handler(signal_number);
    return;
  }
  raise(signal_number);
}

void on_stop(int) {
  const int saved_errno = errno;
  restore_held_terminal_now();
  // Stop the way the default action does, then take the signal over again.
  struct sigaction default_action {};
  struct sigaction ours {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(SIGTSTP, &default_action, &ours);
  sigset_t only{};
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(SIGTSTP);  // the process stops here until it is continued
  sigprocmask(SIG_BLOCK, &only, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  // SIGCONT does this as well; but in an orphaned process group the stop
  // is discarded, no SIGCONT follows, and the program goes on right here.
  if (pending_signal == 0) reapply_held_key_mode_now();
  errno = saved_errno;
}

void on_continue(int) {
  if (pending_signal == 0) reapply_held_key_mode_now();
}

bool is_fault(int signal_number) {
  const std::vector<int>& faults = fault_signals();
  return std::find(faults.begin(), faults.end(), signal_number) != faults.end();
}

struct sigaction action_for(int signal_number) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  // Handlers that touch the terminal or the pending signal do not nest.
  for (int other : termination_signals()) sigaddset(&action.sa_mask, other);
  sigaddset(&action.sa_mask, SIGTSTP);
  sigaddset(&action.sa_mask, SIGCONT);
  if (is_fault(signal_number)) {
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    return action;
  }
  switch (signal_number) {
    case SIGINT:
      action.sa_handler = on_interrupt;
      action.sa_flags = SA_RESTART;
      break;
    case SIGPIPE:
      action.sa_handler = SIG_IGN;
      break;
    case SIGTSTP:
      action.sa_handler = on_stop;
      action.sa_flags = SA_RESTART;
      break;
    case SIGCONT:
      action.sa_handler = on_continue;
      action.sa_flags = SA_RESTART;
      break;
    default:  // the termination signals: no SA_RESTART, waits return to the program
      action.sa_sigaction = on_termination;
      action.sa_flags = SA_SIGINFO;
      break;
  }
  return action;
}

std::vector<int> handled_signals() {
  std::vector<int> handled{SIGINT, SIGPIPE, SIGTSTP, SIGCONT};
  handled.insert(handled.end(), termination_signals().begin(), termination_signals().end());
  handled.insert(handled.end(), fault_signals().begin(), fault_signals().end());
  return handled;
}

bool arrived_ignored(const struct sigaction& found) {
  return (found.sa_flags & SA_SIGINFO) == 0 && found.sa_handler == SIG_IGN;
}

}  // namespace

const std::vector<int>& termination_signals() {
  static const std::vector<int> signals = [] {
    std::vector<int> list{SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM,
                          SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO};
#ifdef SIGPWR
    list.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
    list.push_back(SIGSTKFLT);
#endif
    for (int real_time = SIGRTMIN; real_time <= SIGRTMAX; ++real_time) list.push_back(real_time);
    return list;
  }();
  return signals;
}

const std::vector<int>& fault_signals() {
  static const std::vector<int> signals{SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
  return signals;
}

struct ProcessSignals::Saved {
  std::vector<int> taken;  // the signals whose disposition was changed
  std::vector<unsigned char> fault_stack;
  stack_t found_stack{};
  bool stack_changed = false;
};

ProcessSignals::ProcessSignals(std::chrono::seconds grace) : saved_(std::make_unique<Saved>()) {
  if (signals_installed) throw std::logic_error("the process signals are already taken over");
  pending_signal = 0;
  grace_seconds =
      static_cast<std::sig_atomic_t>(std::clamp<std::chrono::seconds::rep>(grace.count(), 1, 3600));
  alarm_arrived_ignored = 0;

  // Keep an alternate stack that is already there (a sanitizer's).
  if (sigaltstack(nullptr, &saved_->found_stack) == 0 &&
      (saved_->found_stack.ss_flags & SS_DISABLE) != 0) {
    saved_->fault_stack.resize(fault_stack_size);
    stack_t ours{};
    ours.ss_sp = saved_->fault_stack.data();
    ours.ss_size = saved_->fault_stack.size();
    saved_->stack_changed = sigaltstack(&ours, nullptr) == 0;
  }

  for (const int signal_number : handled_signals()) {
    struct sigaction& found = found_actions[static_cast<std::size_t>(signal_number)];
    sigaction(signal_number, nullptr, &found);
    if (arrived_ignored(found)) {
      if (signal_number != SIGALRM) continue;
      alarm_arrived_ignored = 1;
    }
    const struct sigaction action = action_for(signal_number);
    sigaction(signal_number, &action, nullptr);
    saved_->taken.push_back(signal_number);
  }
  signals_installed = true;
}

ProcessSignals::~ProcessSignals() {
  for (const int signal_number : saved_->taken) {
    // The end puts the handlers back before the process exits; a Ctrl+C in
    // that last moment must not turn the earned status into a death by
    // SIGINT, so its ignoring handler stays until the exit.
    if (signal_number == SIGINT) continue;
    sigaction(signal_number, &found_actions[static_cast<std::size_t>(signal_number)], nullptr);
  }
  alarm(0);
  if (saved_->stack_changed) {
    stack_t none{};
    none.ss_flags = SS_DISABLE;
    sigaltstack(&none, nullptr);
  }
  pending_signal = 0;
  alarm_arrived_ignored = 0;
  signals_installed = false;
}

int pending_termination() noexcept { return pending_signal; }

short wait_unless_terminated(int fd, short events) noexcept {
  pollfd request{fd, events, 0};
  return wait_any_unless_terminated(std::span(&request, 1), -1) > 0 ? request.revents : 0;
}

int wait_any_unless_terminated(std::span<pollfd> requests, int timeout_ms) noexcept {
  // The termination signals stay blocked except inside ppoll, so one that
  // arrives between the look at pending_signal and the wait ends the wait.
  static const sigset_t termination = [] {
    sigset_t set{};
    sigemptyset(&set);
    for (int signal_number : termination_signals()) sigaddset(&set, signal_number);
    return set;
  }();
  sigset_t previous{};
  pthread_sigmask(SIG_BLOCK, &termination, &previous);
  const timespec limit{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
  int result = -1;
  while (pending_signal == 0) {
    const int ready =
        ppoll(requests.data(), requests.size(), timeout_ms < 0 ? nullptr : &limit, &previous);
    if (ready >= 0) {
      result = ready;
      break;
    }
    if (errno != EINTR) {
      requests.front().revents = POLLERR;
      result = 1;
      break;
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return result;
}

void die_by_signal(int signal_number) noexcept {
  restore_held_terminal_now();
  die_now(signal_number);
}

}  // namespace arcdemo::platform
