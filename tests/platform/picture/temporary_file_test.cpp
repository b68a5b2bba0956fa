// The temporary file beside an output: a termination signal while it
// exists removes it, and the process still ends by that signal.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/picture/temporary_file.h"

namespace arcdemo::tests {
namespace {

namespace fs = std::filesystem;

class TemporaryFileSignals : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("arcdemo-temporary-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // The status of a child that makes the temporary file, writes to it and
  // raises the signal; with `ignored`, the signal is ignored from the start.
  int child_status(bool ignored) {
    const pid_t child = fork();
    if (child == 0) {
      if (ignored) signal(GetParam(), SIG_IGN);
      {
        platform::TemporaryFile file(folder.string());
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
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& signal_info) {
                           return std::string(sigabbrev_np(signal_info.param));
                         });

}  // namespace
}  // namespace arcdemo::tests
