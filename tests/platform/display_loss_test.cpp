// The end of a run whose display goes away in mid-run, in process: the
// process's leaving is replaced by an exception that carries the status.

#include <gtest/gtest.h>

#include <string>

#include "platform/display_loss.h"
#include "tests/support/run_fixture.h"

namespace arcdemo::tests {
namespace {

struct Left {
  int status;
};

struct LostRun {
  // The display goes away at poll 3, during the run.
  explicit LostRun(int pending_signal = 0) {
    run.keyboard.on_poll([this, pending_signal](int poll) {
      if (poll != 3) return;
      if (pending_signal != 0) run.host.request_termination(pending_signal);
      ending();
    });
  }

  // The status the process left with, or -1 when it did not leave.
  int start() {
    try {
      run.program->start_program();
    } catch (const Left& left) {
      return left.status;
    }
    return -1;
  }

  ProgramRun<> run;
  int forgotten = 0;
  platform::MemoryHost::Journal journal;
  platform::DisplayLossEnding ending{[this] { ++forgotten; }, *run.program,
                                     [this](int status) {
                                       journal.push_back("leave");
                                       throw Left{status};
                                     }};
};

TEST(DisplayLoss, EndsAsAfterError5ThenLeavesWithItsStatus) {
  LostRun lost;
  EXPECT_EQ(lost.start(), 255);
  EXPECT_EQ(lost.forgotten, 1);
  EXPECT_EQ(lost.run.program->end().error_code, numeric::error::illegal_function_call);
  EXPECT_EQ(lost.run.program->variables().sweep, 3.0F);
  EXPECT_TRUE(lost.run.host.output().starts_with(
      "\r\nIllegal function call in module ARCDEMO  at address "))
      << lost.run.host.output();
  // The prompt took its key, and the screen and the terminal were given back.
  EXPECT_EQ(lost.run.keyboard.waited_keys().size(), 1u);
  EXPECT_EQ(lost.run.display.mode_leaves(), 1);
  EXPECT_FALSE(lost.run.host.in_key_mode());
  EXPECT_FALSE(lost.run.host.handlers_installed());

  // A display call that fails again during the end finds it done.
  lost.ending();
  EXPECT_EQ(lost.forgotten, 1);
}

TEST(DisplayLoss, APendingTerminationSignalIsRaisedBeforeLeaving) {
  LostRun lost(15);
  lost.run.host.log_calls_to(lost.journal);
  EXPECT_EQ(lost.start(), 255);
  EXPECT_EQ(lost.run.host.raised_signal(), 15);
  ASSERT_GE(lost.journal.size(), 2u);
  EXPECT_EQ(lost.journal[lost.journal.size() - 2], "raise_termination_signal 15");
  EXPECT_EQ(lost.journal.back(), "leave");
}

}  // namespace
}  // namespace arcdemo::tests
