#include "platform/posix/signals.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "platform/posix/terminal.h"

namespace arcdemo::platform {
namespace {

// What the handlers share with the program. A handler is given nothing but
// the signal number, so this has to be static.
volatile std::sig_atomic_t pending_signal = 0;
volatile std::sig_atomic_t grace_seconds = 2;
bool signals_installed = false;  // touched only by the program, never by a handler

constexpr std::array<int, 8> handled_signals{SIGINT,  SIGPIPE, SIGTERM, SIGHUP,
                                             SIGQUIT, SIGALRM, SIGTSTP, SIGCONT};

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

void on_termination(int signal_number) {
  const int saved_errno = errno;
  restore_held_terminal_now();
  if (pending_signal != 0) die_now(signal_number);
  pending_signal = signal_number;
  alarm(static_cast<unsigned>(grace_seconds));
  errno = saved_errno;
}

void on_grace_over(int) {
  const int signal_number = pending_signal;
  if (signal_number == 0) return;
  restore_held_terminal_now();
  die_now(signal_number);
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

struct sigaction action_for(int signal_number) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  // Handlers that touch the terminal or the pending signal do not nest.
  for (int other : {SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGTSTP, SIGCONT}) {
    sigaddset(&action.sa_mask, other);
  }
  switch (signal_number) {
    case SIGINT:
      action.sa_handler = on_interrupt;
      action.sa_flags = SA_RESTART;
      break;
    case SIGPIPE:
      action.sa_handler = SIG_IGN;
      break;
    case SIGALRM:
      action.sa_handler = on_grace_over;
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
      action.sa_handler = on_termination;
      break;
  }
  return action;
}

}  // namespace

struct ProcessSignals::Saved {
  std::array<struct sigaction, handled_signals.size()> previous{};
};

ProcessSignals::ProcessSignals(std::chrono::seconds grace) : saved_(std::make_unique<Saved>()) {
  if (signals_installed) throw std::logic_error("the process signals are already taken over");
  pending_signal = 0;
  grace_seconds =
      static_cast<std::sig_atomic_t>(std::clamp<std::chrono::seconds::rep>(grace.count(), 1, 3600));
  for (std::size_t i = 0; i < handled_signals.size(); ++i) {
    const struct sigaction action = action_for(handled_signals[i]);
    sigaction(handled_signals[i], &action, &saved_->previous[i]);
  }
  signals_installed = true;
}

ProcessSignals::~ProcessSignals() {
  for (std::size_t i = 0; i < handled_signals.size(); ++i) {
    // The end puts the handlers back before the process exits; a Ctrl+C in
    // that last moment must not turn the earned status into a death by
    // SIGINT, so its ignoring handler stays until the exit.
    if (handled_signals[i] == SIGINT) continue;
    sigaction(handled_signals[i], &saved_->previous[i], nullptr);
  }
  alarm(0);
  pending_signal = 0;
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
  sigset_t termination{};
  sigset_t previous{};
  sigemptyset(&termination);
  for (int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&termination, signal_number);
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
