#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_journal.h"
#include "tests/support/run_fixture.h"

namespace arcdemo::tests {
namespace {

// Holds only what precedes the switch of mode, so a run whose mode is refused begins with it too.
const Journal start_up = {"reset", "install_handlers", "save_terminal_settings", "enter_key_mode",
                          "reset"};

Journal joined(Journal first, const Journal& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(End, AfterAKeyRunsTheExitProceduresLastFirstThenPutsEverythingBack) {
  JournalRun run;
  run.keyboard.press_at_poll(2, {'q', 0x10});
  run.keyboard.on_poll([&](int poll) {
    // The procedures are registered from a poll because run.program is null until run() builds it,
    // and at one poll only so that they are not added twice.
    if (poll != 1) return;
    run.program->run_time().register_exit_procedure([&] { run.journal.push_back("first"); });
    run.program->run_time().register_exit_procedure([&] { run.journal.push_back("second"); });
  });

  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.journal,
            joined(start_up, {"enter_mode", "second", "first", "leave_mode",
                              "restore_terminal_settings", "restore_handlers", "shut_down"}));
  // The key comes at the second poll, so the second sweep is the last.
  EXPECT_EQ(run.program->variables().sweep, 2.0F);
  EXPECT_EQ(run.host.output(), "");
  EXPECT_FALSE(run.host.in_key_mode());
  EXPECT_FALSE(run.host.handlers_installed());
  EXPECT_EQ(run.program->end().signal, 0);
}

// Waiting keys are discarded both before and after the prompt's wait_key.
TEST(End, AfterAnErrorPromptsBeforeGivingTheTerminalBack) {
  JournalRun run;
  // can_show() now returns false, so neither enter_mode nor leave_mode reaches the journal.
  run.display.available = false;
  EXPECT_EQ(run.run(), 255);
  // The report resets the arithmetic; the refused mode leaves no screen to
  // give back.
  EXPECT_EQ(run.journal,
            joined(start_up, {"reset", "wait", "discard_waiting", "wait_key", "discard_waiting",
                              "restore_terminal_settings", "restore_handlers", "shut_down"}));
}

TEST(End, TerminationSignalEndsInOrderAtThePollThenIsRaisedAgain) {
  JournalRun run;
  run.keyboard.on_poll([&](int poll) {
    if (poll == 1) run.host.request_termination(15);
  });
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.program->end().signal, 15);
  // The host in memory records the raise instead of ending the test process.
  EXPECT_EQ(run.host.raised_signal(), 15);
  // A request made during poll 1 still leaves the sweep at 2, not 1.
  EXPECT_EQ(run.program->variables().sweep, 2.0F);
  EXPECT_EQ(run.journal,
            joined(start_up, {"enter_mode", "leave_mode", "restore_terminal_settings",
                              "restore_handlers", "shut_down", "raise_termination_signal 15"}));
}

TEST(End, SignalDuringThePromptIsRaisedAfterTheEnd) {
  JournalRun run;
  run.display.available = false;
  // This run reaches the host's wait in the error prompt; the signal must not replace exit code
  // 255.
  run.host.on_wait([&] { run.host.request_termination(1); });
  EXPECT_EQ(run.run(), 255);
  EXPECT_EQ(run.program->end().signal, 1);
  EXPECT_EQ(run.journal.back(), "raise_termination_signal 1");
}

TEST(End, RedirectedInputEndsAfterTheFirstSweep) {
  for (const std::string input : {"", "x"}) {
    SCOPED_TRACE("input \"" + input + "\"");
    JournalRun run;
    run.host.redirect_input(input);
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.program->variables().sweep, 1.0F);
    EXPECT_EQ(run.program->end().error_code, 0);
    // The keyboard is not polled at all, so even the waiting "x" does not count as a key press.
    EXPECT_EQ(run.keyboard.polls(), 0);
    EXPECT_EQ(run.journal.back(), "shut_down");
  }
}

}  // namespace
}  // namespace arcdemo::tests
