// The end of a run whose display goes away in mid-run, in process: the
// process's leaving is replaced by an exception that carries the status.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/window/display_loss.h"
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

// A display that goes away while the end gives it back.
class DisplayLostOnLeave final : public graphics::Display {
 public:
  bool can_show(const graphics::ModeDescriptor&) override { return true; }
  void enter_mode(const graphics::ModeDescriptor&, const graphics::FrameBuffer&) override {}
  void load_palette(const graphics::Palette&, graphics::ColourIndex) override {}
  void pixels_written() override {}
  void leave_mode() override {
    ++leaves;
    if (on_leave) on_leave();
  }

  std::function<void()> on_leave;
  int leaves = 0;
};

struct EndCase {
  const char* name;
  int key_at_poll;  // 0: no key, the run ends after its last sweep
  int pending_signal;
};

class DisplayLostDuringTheEnd : public testing::TestWithParam<EndCase> {};

TEST_P(DisplayLostDuringTheEnd, CompletesTheEndUnderWayWithItsStatus) {
  const EndCase c = GetParam();
  ProgramRun<DisplayLostOnLeave> run;
  if (c.key_at_poll != 0) run.keyboard.press_at_poll(c.key_at_poll, {'k', 0x25});
  if (c.pending_signal != 0) run.host.request_termination(c.pending_signal);
  int forgotten = 0;
  platform::DisplayLossEnding ending{[&forgotten] { ++forgotten; }, *run.program,
                                     [](int status) { throw Left{status}; }};
  run.display.on_leave = [&ending] { ending(); };

  int status = -1;
  try {
    run.program->start_program();
  } catch (const Left& left) {
    status = left.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(forgotten, 1);
  EXPECT_EQ(run.display.leaves, 1);
  EXPECT_EQ(run.program->end().error_code, 0);
  EXPECT_EQ(run.host.output(), "") << "no report";
  EXPECT_FALSE(run.host.in_key_mode());
  EXPECT_FALSE(run.host.handlers_installed());
  EXPECT_EQ(run.host.raised_signal(), c.pending_signal);
}

INSTANTIATE_TEST_SUITE_P(Ends, DisplayLostDuringTheEnd,
                         testing::Values(EndCase{"after_a_key", 2, 0},
                                         EndCase{"after_the_last_sweep", 0, 0},
                                         EndCase{"on_a_termination_signal", 0, 15}),
                         [](const testing::TestParamInfo<EndCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace arcdemo::tests
