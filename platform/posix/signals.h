#pragma once
// How the process answers signals.
//
// SIGINT never interrupts the program, up to its very exit: its handler
// returns at once and stays when the others are put back (the terminal's
// Ctrl+C is a key in key mode anyway). SIGPIPE is ignored, so a write to a
// closed pipe just fails.
//
// Every other signal whose default action ends the process without a fault
// (SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ,
// SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT and the real-time signals)
// ends the program in order. A handler cannot run the program's end itself,
// so the work is split:
//   1. The handler records the signal (pending_termination()), puts the
//      held terminal's settings back at once (tcsetattr is safe there) and
//      starts a grace timer (SIGALRM from the kernel).
//   2. The program looks at pending_termination() at its next check (after
//      each key poll, and when a wait or a read reports that it was
//      interrupted), runs its end (display closed, terminal restored) and
//      calls die_by_signal(), so that the process ends as the signal's
//      default action ends it.
//   3. When the program does not get there within the grace time (it may be
//      stuck in a library), the timer ends the process by the signal.
// A second termination signal ends the process at once. Their handlers do
// not restart interrupted calls, so a blocking read returns to the program.
//
// The faults (SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTRAP, SIGSYS),
// which a library may raise at any moment, put the held terminal's settings
// back with async-signal-safe calls only and hand the signal to whatever
// answered it before: the default action, so that the process dies by it
// with its core dump, or a handler that was there first (a sanitizer's).
// They run on an alternate stack, so a stack overflow gets there too.
//
// SIGTSTP puts the terminal's settings back before the process stops;
// SIGCONT puts the key mode back in force unless a termination is pending.
//
// A signal that the process inherited as ignored (nohup, or a background
// command of a script) stays ignored: its disposition is left alone. The
// grace timer's SIGALRM is the one exception: it is taken over so the timer
// works, and a SIGALRM from anyone else still changes nothing.

#include <poll.h>

#include <chrono>
#include <memory>
#include <span>
#include <vector>

namespace arcdemo::platform {

// Installs the handlers above for as long as it lives; one at a time.
class ProcessSignals {
 public:
  // Throws std::logic_error when another ProcessSignals is alive.
  explicit ProcessSignals(std::chrono::seconds grace = std::chrono::seconds{2});
  // Puts back the dispositions found, except SIGINT's: its ignoring handler
  // stays until the process ends. Stops the grace timer and forgets a
  // pending termination: look at pending_termination() before.
  ~ProcessSignals();
  ProcessSignals(const ProcessSignals&) = delete;
  ProcessSignals& operator=(const ProcessSignals&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

// The signals that end the program in order, and the faults, as above.
const std::vector<int>& termination_signals();
const std::vector<int>& fault_signals();

// The termination signal that arrived, or 0.
int pending_termination() noexcept;

// Waits until `fd` is ready for `events` (poll(2) flags) or a termination
// signal is pending, without a moment in which such a signal could arrive
// unnoticed. The poll result flags, or 0 when a termination is pending.
short wait_unless_terminated(int fd, short events) noexcept;

// The same for several descriptors, for at most `timeout_ms` (-1: no
// limit): the number of requests with flags in revents (a failed poll marks
// the first POLLERR), 0 when the time ran out, -1 when a termination is
// pending.
int wait_any_unless_terminated(std::span<pollfd> requests, int timeout_ms) noexcept;

// Ends the process the way the signal's default action does (after putting
// a held terminal's settings back); exits with 128 + the number should the
// signal not end it.
[[noreturn]] void die_by_signal(int signal_number) noexcept;

}  // namespace arcdemo::platform
