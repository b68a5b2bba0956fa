#pragma once
// Pseudo-terminals for tests: a pair to type into, and a job that runs on
// one as its controlling terminal, the way a shell runs a command.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace arcdemo::tests {

using namespace std::chrono_literals;

// A pseudo-terminal pair in its default settings; both ends are closed on
// destruction. What is written to `master` is typed on the terminal.
class Pty {
 public:
  Pty();
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  void type(std::string_view bytes) const;
  termios settings() const;
  void change_settings(const termios& settings) const;
  // Closes the master: the terminal hangs up.
  void hang_up();

  int master() const { return master_; }
  int slave() const { return slave_; }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// Every field that `stty -g` shows, and the speeds.
bool same_settings(const termios& a, const termios& b);

// The bytes that arrive on `fd` until `count` came or `timeout` passed.
std::string read_for(int fd, std::size_t count, std::chrono::milliseconds timeout = 5s);

// Runs `body` in a child process as the foreground job of a new session
// that has the pty's slave as its controlling terminal and standard input,
// output and error. The body's result is the job's exit status; it reports
// to the test by writing to the descriptor it is given.
class Job {
 public:
  Job(const Pty& pty, const std::function<int(int report_fd)>& body);
  ~Job();  // kills a job that is still running
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  pid_t pid() const { return job_; }
  // Sends `signal_number` to the job's own thread (tgkill) rather than to
  // the process (kill). Under qemu-user the process has a helper thread of
  // the emulator's that leaves SIGSEGV, SIGFPE and SIGILL unblocked; the
  // kernel may hand a process-wide one to that thread, where the emulator
  // crashes with SIGSEGV and the program's handler never runs. A job is one
  // thread natively, so there the two are the same delivery.
  void signal_thread(int signal_number) const;
  // What the job reported: `count` bytes, or fewer after `timeout`.
  std::string report(std::size_t count, std::chrono::milliseconds timeout = 5s) const;
  // The job's next wait status (stopped, continued, exited or killed) as
  // its session leader saw it; nullopt after `timeout`.
  std::optional<int> next_status(std::chrono::milliseconds timeout = 5s);

 private:
  pid_t leader_ = -1;
  pid_t job_ = -1;
  int report_fd_ = -1;
  int status_fd_ = -1;
  bool ended_ = false;
};

// Writes `text` to `fd` whole (for job bodies).
void send(int fd, std::string_view text);

}  // namespace arcdemo::tests
