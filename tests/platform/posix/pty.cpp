/*
 * Tests get a pseudo-terminal pair here, and can fork a body to run on its slave end as a
 * foreground job. Two processes stand behind a job: a session leader that owns the terminal and
 * waits, and its child that runs the body. Two pipes lead back to the test, one with the body's
 * own bytes, the other with the job's pid followed by raw wait statuses in order. The constructor
 * consumes the pid, so later reads of that pipe begin at a status.
 */
#include "tests/platform/posix/pty.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace arcdemo::tests {
namespace {

// A short write goes on from where it stopped; an error other than EINTR drops the rest silently,
// so callers notice only by what fails to arrive.
void write_whole(int fd, const void* data, std::size_t size) {
  const auto* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t count = write(fd, at, size);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    at += count;
    size -= static_cast<std::size_t>(count);
  }
}

}  // namespace

Pty::Pty() {
  if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  }
}

Pty::~Pty() {
  // After hang_up the master is -1 and already closed.
  if (master_ >= 0) close(master_);
  close(slave_);
}

void Pty::type(std::string_view bytes) const { write_whole(master_, bytes.data(), bytes.size()); }

termios Pty::settings() const {
  termios settings{};
  if (tcgetattr(slave_, &settings) != 0) throw std::runtime_error("tcgetattr failed");
  return settings;
}

void Pty::change_settings(const termios& settings) const {
  if (tcsetattr(slave_, TCSANOW, &settings) != 0) throw std::runtime_error("tcsetattr failed");
}

void Pty::hang_up() {
  close(master_);
  master_ = -1;
}

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && a.c_line == b.c_line &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc)) &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

std::string read_for(int fd, std::size_t count, std::chrono::milliseconds timeout) {
  std::string bytes;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (bytes.size() < count) {
    // Recomputed each round, so bytes that trickle in or interrupted polls cannot stretch the
    // total wait beyond the timeout.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd request{fd, POLLIN, 0};
    const int ready = poll(&request, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[256];
    // Never takes more than was asked for: with a count of 300, at most 256 bytes and then the
    // remainder, leaving later bytes for the next call.
    const ssize_t got = read(fd, buffer, std::min(sizeof buffer, count - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

void send(int fd, std::string_view text) { write_whole(fd, text.data(), text.size()); }

Job::Job(const Pty& pty, const std::function<int(int report_fd)>& body) {
  int report[2];
  int status[2];
  if (pipe(report) != 0 || pipe(status) != 0) throw std::runtime_error("pipe failed");
  leader_ = fork();
  if (leader_ < 0) throw std::runtime_error("fork failed");
  if (leader_ == 0) {
    // The session leader: it plays the shell, and reports the job's states.
    close(report[0]);
    close(status[0]);
    // Only a session leader without a controlling terminal can acquire one, so this precedes
    // TIOCSCTTY.
    setsid();
    ioctl(pty.slave(), TIOCSCTTY, 0);
    const pid_t job = fork();
    if (job == 0) {
      // Into a process group of its own, made the terminal's foreground.
      signal(SIGTTOU, SIG_IGN);
      setpgid(0, 0);
      // Called from a group still in the background, this would raise SIGTTOU and stop the job,
      // hence the signal is ignored around it.
      tcsetpgrp(pty.slave(), getpid());
      signal(SIGTTOU, SIG_DFL);
      dup2(pty.slave(), 0);
      dup2(pty.slave(), 1);
      dup2(pty.slave(), 2);
      dup2(report[1], 3);
      closefrom(4);
      _exit(body(3));
    }
    // Done on both sides of the fork, so the group exists whichever process runs first.
    setpgid(job, job);
    close(report[1]);
    write_whole(status[1], &job, sizeof job);
    for (;;) {
      int wait_status = 0;
      if (waitpid(job, &wait_status, WUNTRACED | WCONTINUED) < 0) {
        if (errno == EINTR) continue;
        _exit(1);
      }
      write_whole(status[1], &wait_status, sizeof wait_status);
      if (WIFEXITED(wait_status) || WIFSIGNALED(wait_status)) _exit(0);
    }
  }
  // With the test's write ends closed, reads see end of file once the children are gone, instead
  // of waiting out the timeout.
  close(report[1]);
  close(status[1]);
  report_fd_ = report[0];
  status_fd_ = status[0];
  const std::string pid_bytes = read_for(status_fd_, sizeof job_);
  if (pid_bytes.size() != sizeof job_) throw std::runtime_error("the job did not start");
  std::memcpy(&job_, pid_bytes.data(), sizeof job_);
}

Job::~Job() {
  // An ended job has been reaped by the leader, so its pid may belong to another process.
  if (!ended_) kill(job_, SIGKILL);
  close(report_fd_);
  close(status_fd_);
  waitpid(leader_, nullptr, 0);
}

// A process's first thread has the process id as its thread id, so job_ serves as both.
void Job::signal_thread(int signal_number) const { tgkill(job_, job_, signal_number); }

std::string Job::report(std::size_t count, std::chrono::milliseconds timeout) const {
  return read_for(report_fd_, count, timeout);
}

std::optional<int> Job::next_status(std::chrono::milliseconds timeout) {
  const std::string bytes = read_for(status_fd_, sizeof(int), timeout);
  if (bytes.size() != sizeof(int)) return std::nullopt;
  int wait_status = 0;
  std::memcpy(&wait_status, bytes.data(), sizeof wait_status);
  if (WIFEXITED(wait_status) || WIFSIGNALED(wait_status)) ended_ = true;
  return wait_status;
}

}  // namespace arcdemo::tests
