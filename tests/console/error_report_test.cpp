/*
 * Checks what the run time writes, and with which status it leaves, when an error ends the
 * program. Most tests raise an error directly on the fixture's run time and catch the ending with
 * end_of; the last runs the whole program against a refused display. Scripted host and keyboard
 * objects record output, waits and keys, so the order of the steps can be checked as well as the
 * text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/console/run_time_fixture.h"
#include "tests/support/run_fixture.h"

namespace arcdemo::tests {
namespace {

using namespace std::string_literals;

// Expected after a report only when both input and output are the console.
const std::string prompt = "\r\nHit any key to return to system\r\n";

class ErrorReport : public RunTimeFixture {};

TEST_F(ErrorReport, WritesTheReportLineForEachKindOfCode) {
  struct Case {
    numeric::ErrorCode code;
    std::string expected;
  };
  // A plain code such as 5 finds its text, while 1 and 0x0506 have none and fall back to
  // "Unprintable error". The 0x98 and 0x9A codes shown here are written without the module and
  // address.
  const std::vector<Case> cases = {
      {5, "\r\nIllegal function call in module ARCDEMO  at address ABCD:00EF\r\n"},
      {1, "\r\nUnprintable error in module ARCDEMO  at address ABCD:00EF\r\n"},
      {0x0506, "\r\nUnprintable error in module ARCDEMO  at address ABCD:00EF\r\n"},
      {0x9000, "\r\nText store damaged in module ARCDEMO  at address ABCD:00EF\r\n"},
      {0x9400, "\r\n near line module ARCDEMO  at address ABCD:00EF\r\n"},
      {0x9802, "\r\nOut of memory\r\n"},
      {0x9A02, "\r\nR6002\r\n- floating point not loaded\r\n\r\n"},
  };
  host.redirect_output();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.code);
    // The host's output accumulates over the cases, so only what this one added is compared.
    const std::size_t before = host.output().size();
    run_time.enter_call({0xABCD, 0x00EF});
    const console::ProgramEnd end = end_of([&] { run_time.raise_error(c.code); });
    EXPECT_EQ(host.output().substr(before), c.expected);
    EXPECT_EQ(end.exit_status, 255);
    EXPECT_EQ(end.error_code, c.code);
    EXPECT_EQ(state.error_site, (console::ErrorSite{0xABCD, 0x00EF}));
  }
}

TEST_F(ErrorReport, ReleasesTheTemporariesAndResetsTheArithmetic) {
  host.redirect_output();
  const std::uint8_t byte = 'a';
  run_time.texts().make_temporary({&byte, 1});
  // Put in place so that the check below can see the error path restore the run time's own control
  // word.
  engine->set_control_word(0x037F);
  end_of([&] { run_time.raise_error(numeric::error::overflow); });
  EXPECT_EQ(run_time.texts().temporaries_in_use(), 0);
  EXPECT_EQ(engine->control_word(), numeric::run_time_control_word);
}

// Four keys test each stage: 'a' is typed before the error and 'b' during the host's wait, and
// both are dropped; the third answers the prompt; 'c' is cleared afterwards so that it is not left
// behind.
TEST_F(ErrorReport, PromptDropsEarlierKeysAndTakesOneKey) {
  run_time.register_shut_down();
  platform::ScriptedKeyboard::Journal journal;
  keyboard.log_calls_to(journal);
  host.log_calls_to(journal);
  keyboard.type_ahead({'a', 0x1E});
  host.on_wait([&] { keyboard.type_ahead({'b', 0x30}); });
  keyboard.arrive_during_wait({0x00, 0x3B});
  keyboard.arrive_during_wait({'c', 0x2E});

  end_of([&] { run_time.raise_error(numeric::error::illegal_function_call); });

  EXPECT_TRUE(host.output().ends_with(prompt));
  ASSERT_EQ(keyboard.waited_keys().size(), 1u);
  // A key with a zero first byte still counts as one whole key press.
  EXPECT_EQ(keyboard.waited_keys()[0], (console::KeyPress{0x00, 0x3B}));
  EXPECT_EQ(keyboard.keys_left(), 0u);
  EXPECT_GT(host.waited().count(), 0);
  // The wait must precede the first discard, otherwise 'b' would survive and answer the prompt
  // unseen.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"wait", "discard_waiting", "wait_key", "discard_waiting"}));
}

TEST_F(ErrorReport, NoPromptUnlessBothInputAndOutputAreTheConsole) {
  // Read in columns, the two arrays give output only, input only and neither; the case where both
  // are the console is left out.
  const bool input_console[] = {false, true, false};
  const bool output_console[] = {true, false, false};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    state.input_is_console = input_console[i];
    state.output_is_console = output_console[i];
    run_time.prompt_before_exit();
  }
  EXPECT_EQ(host.output(), "");
  EXPECT_TRUE(keyboard.waited_keys().empty());
}

TEST_F(ErrorReport, StartUpFormsBeforeTheSceneRuns) {
  struct Case {
    numeric::ErrorCode code;
    std::string expected;
    std::uint8_t status;
  };
  // At this stage the text comes without module or address, and code 7 reads the same as 0x9802.
  // Only the 0x9A codes leave with 255.
  const std::vector<Case> cases = {
      {0x9802, "Out of memory", 0},
      {0x9801, "Error during run-time initialization", 0},
      {7, "Out of memory", 0},
      {1, "Unprintable error", 0},
      {0x9A02, "\r\nrun-time error R6002\r\n- floating point not loaded\r\n", 255},
      {0x9A04, "\r\nrun-time error R6004\r\n- DOS 2.10 or later required", 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.code);
    // Each ending changes the state, so every case starts from a fresh one. Both console flags are
    // then set to show that no prompt appears even so.
    state = {};
    state.input_is_console = true;
    state.output_is_console = true;
    run_time.register_shut_down();
    const std::size_t before = host.output().size();
    const console::ProgramEnd end = end_of([&] { run_time.raise_error(c.code); });
    EXPECT_EQ(host.output().substr(before), c.expected);
    EXPECT_EQ(end.exit_status, c.status);
    // Unlike the reports above, which keep the raised code, these endings leave it at zero.
    EXPECT_EQ(state.error_code, 0);
    EXPECT_TRUE(keyboard.waited_keys().empty());
  }
}

// The one error the scene can meet: a display without the 640x480 screen.
TEST(RefusedScreen, ReportsAtTheModeSwitchPromptsOnTheConsoleAndLeavesTheScreen) {
  // The address is the scene's set_screen_mode site, its first call of a run-time step.
  const std::string report =
      "\r\nIllegal function call in module ARCDEMO  at address 1C5A:0017\r\n";
  struct Case {
    const char* name;
    bool redirect_input;
    bool redirect_output;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"console", false, false, report + prompt},
      {"output redirected", false, true, report},
      {"input redirected", true, false, report},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    run.display.set_available(false);
    if (c.redirect_input) run.host.redirect_input("x");
    if (c.redirect_output) run.host.redirect_output();
    // Tells the outcomes apart: the prompt discards this waiting key, leaving 0, while a run
    // without a prompt leaves it untouched, so 1 remains.
    run.keyboard.type_ahead({'a', 0x1E});

    EXPECT_EQ(run.program->start_program(), 255);
    EXPECT_EQ(run.host.output(), c.expected);
    EXPECT_EQ(run.program->end().error_code, numeric::error::illegal_function_call);
    // The refusal comes before any switch, so there is no mode to leave either.
    EXPECT_EQ(run.display.mode_switches(), 0);
    EXPECT_EQ(run.display.mode_leaves(), 0);
    const bool prompted = !c.redirect_input && !c.redirect_output;
    EXPECT_EQ(run.keyboard.waited_keys().size(), prompted ? 1u : 0u);
    EXPECT_EQ(run.keyboard.keys_left(), prompted ? 0u : 1u);
  }
}

}  // namespace
}  // namespace arcdemo::tests
