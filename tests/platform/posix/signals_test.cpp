// The host's signal handlers around the end of a run, in a child process of
// its own, so that the signals reach a process that can end by them.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "platform/posix/posix_host.h"

namespace arcdemo::platform {
namespace {

// The wait status of a child that runs `body` and then exits with 0.
int status_of_child(const std::function<void()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(PosixSignals, InterruptAfterTheEndsRestoresStillChangesNothing) {
  // The end puts the handlers back, then the process exits: an interrupt
  // in between must not turn the status 0 into a death by the signal.
  const int status = status_of_child([] {
    PosixSignals signals;
    signals.install_handlers();
    signals.restore_handlers();
    std::raise(SIGINT);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                              : "status " + std::to_string(status));
}

TEST(PosixSignals, TerminationSignalsAreTheirOwnAgainAfterTheRestore) {
  const int status = status_of_child([] {
    PosixSignals signals;
    signals.install_handlers();
    signals.restore_handlers();
    std::raise(SIGTERM);
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

}  // namespace
}  // namespace arcdemo::platform
