// The temporary file beside an output: any signal whose default action ends
// the process, arriving while the file exists, removes it, and the process
// still ends by that signal.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/picture/ending_signals.h"
#include "platform/picture/temporary_file.h"
#include "tests/support/signal_arrival.h"

namespace arcdemo::tests {
namespace {

namespace fs = std::filesystem;

std::string signal_name(int number) {
  if (number >= SIGRTMIN && number <= SIGRTMAX) return "RTMIN" + std::to_string(number - SIGRTMIN);
  return sigabbrev_np(number);
}

class TemporaryFileSignals : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("arcdemo-temporary-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // The status of a child that makes the temporary file, writes to it and
  // raises the signal; the signal is at its default action, as a fresh
  // process has it (a sanitizer's handler for the faults put aside), or with
  // `ignored`, ignored from the start.
  int child_status(bool ignored) {
    const pid_t child = fork();
    if (child == 0) {
      signal(GetParam(), ignored ? SIG_IGN : SIG_DFL);
      const int opened = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      {
        platform::TemporaryFile file(opened);
        if (file.descriptor() < 0 || write(file.descriptor(), "part", 4) != 4) _exit(100);
        raise(GetParam());
        if (fs::is_empty(folder)) _exit(101);
      }
      _exit(fs::is_empty(folder) ? 0 : 102);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }

  fs::path folder;
};

TEST_P(TemporaryFileSignals, RemoveTheFileAndEndTheProcessByTheSignal) {
  if (!signal_arrives_here(GetParam())) GTEST_SKIP() << "this host never delivers the signal";
  const int status = child_status(false);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), GetParam());
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_P(TemporaryFileSignals, AnIgnoredSignalStaysIgnoredAndTheFileRemovedAtTheEnd) {
  const int status = child_status(true);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "100: no file made, 101: the file went with the signal, 102: it stayed";
  EXPECT_TRUE(fs::is_empty(folder));
}

INSTANTIATE_TEST_SUITE_P(Signals, TemporaryFileSignals,
                         ::testing::ValuesIn(platform::signals_that_end_the_process()),
                         [](const ::testing::TestParamInfo<int>& signal_info) {
                           return signal_name(signal_info.param);
                         });

}  // namespace
}  // namespace arcdemo::tests
