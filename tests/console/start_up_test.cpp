/*
 * Runs the program through JournalRun with chosen machine facts, environment and arithmetic units,
 * and checks what start-up decides before the scene begins: refuse the system, choose an
 * arithmetic, or record the keyboard and the handles. A key typed ahead ends an accepted run at
 * its first poll, which keeps the runs short. The exit status and output show the decision, and an
 * empty journal shows that a refused run had not begun to install anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/start_up.h"
#include "tests/support/program_journal.h"

namespace arcdemo::tests {
namespace {

using console::SystemVersion;

// Unlike r6002 this text has no line end after it, and the outputs are compared whole.
const std::string r6004 = "\r\nrun-time error R6004\r\n- DOS 2.10 or later required";
const std::string r6002 = "\r\nrun-time error R6002\r\n- floating point not loaded\r\n";

// A run that gets past start-up ends at the poll after sweep 1.
void end_after_sweep_1(JournalRun& run) { run.keyboard.type_ahead({'q', 0x10}); }

TEST(StartUp, SystemVersion) {
  struct Case {
    SystemVersion version;
    std::uint8_t status;
    std::string output;
    bool scene_runs;
  };
  // The major number decides first: below 2 the run ends silently with status 0, even at 1.99.
  // Within 2 the minor number is compared as a whole number, so {2, 9} is refused with R6004 while
  // {2, 10} is accepted.
  const std::vector<Case> cases = {
      {{1, 0}, 0, "", false},      {{1, 99}, 0, "", false}, {{2, 0}, 255, r6004, false},
      {{2, 9}, 255, r6004, false}, {{2, 10}, 0, "", true},  {{3, 30}, 0, "", true},
      {{7, 0}, 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.version.major} << "." << int{c.version.minor});
    JournalRun run;
    run.host.set_machine_facts({.system_version = c.version});
    end_after_sweep_1(run);
    EXPECT_EQ(run.run(), c.status);
    EXPECT_EQ(run.host.output(), c.output);
    // One poll shows that the scene reached the end of sweep 1; none shows that it did not get
    // that far.
    EXPECT_EQ(run.keyboard.polls(), c.scene_runs ? 1 : 0);
    // Refused before anything was installed: nothing to put back either.
    if (!c.scene_runs) {
      EXPECT_EQ(run.journal, Journal{});
    }
  }
}

TEST(StartUp, No87ChoosesSoftwareArithmeticAndEchoesItsValue) {
  struct Case {
    std::vector<std::string> environment;
    bool coprocessor_listed;
    std::string output;
    bool software;
  };
  // The entry must begin with exactly NO87= in capitals; the first such entry wins. Leading spaces
  // are dropped from the echo, so "   ok" prints ok and a value of spaces prints nothing, not even
  // a line end. A tab is not dropped, and it keeps the spaces after it. An unlisted coprocessor
  // also chooses the software, without an echo.
  const std::vector<Case> cases = {
      {{}, true, "", false},
      {{}, false, "", true},
      {{"NO87="}, true, "", true},
      {{"NO87=   "}, true, "", true},
      {{"NO87=   ok"}, true, "ok\r\n", true},
      {{"NO87=\t x "}, true, "\t x \r\n", true},
      {{"no87=x"}, true, "", false},
      {{"NO87"}, true, "", false},
      {{" NO87=x"}, true, "", false},
      {{"PATH=/bin", "NO87=first", "NO87=second"}, true, "first\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment.empty() ? "(empty)" : c.environment.back());
    JournalRun run;
    run.host.set_environment(c.environment);
    run.host.set_machine_facts({.coprocessor_listed = c.coprocessor_listed});
    end_after_sweep_1(run);
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.host.output(), c.output);
    const console::RunTimeState& state = run.program->run_time_state();
    EXPECT_EQ(state.software_arithmetic, c.software);
    EXPECT_EQ(state.coprocessor_type, c.software ? 0 : 3);
  }
}

TEST(StartUp, No87ValueOfAMegabyteIsEchoedWhole) {
  // 1,048,576 characters, so that a value cut to a buffer of fixed size would show.
  const std::string value(1u << 20, 'v');
  JournalRun run;
  run.host.set_environment({"NO87=" + value});
  end_after_sweep_1(run);
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.host.output(), value + "\r\n");
}

TEST(StartUp, SoftwareArithmeticRunsOnTheSoftwareUnitWhenOneIsSupplied) {
  for (const bool no87 : {false, true}) {
    SCOPED_TRACE(no87 ? "NO87" : "coprocessor");
    JournalRun run;
    if (no87) run.host.set_environment({"NO87="});
    run.host.set_machine_facts({.coprocessor_listed = true});
    end_after_sweep_1(run);
    // Only the software unit logs.
    EXPECT_EQ(run.run_with({run.hardware.get(), &run.engine}), 0);
    // The pair given to run_with is the hardware unit, then the software one. No reset in the
    // journal therefore means that the software unit was left alone.
    EXPECT_EQ(std::count(run.journal.begin(), run.journal.end(), "reset"), no87 ? 2 : 0);
  }
}

// The firmware as this host reports it: the x87 where the processor has one;
// elsewhere no unit is listed, and the software arithmetic runs without R6002.
TEST(StartUp, HostWithoutAnX87RunsTheSoftwareArithmetic) {
  JournalRun run;
  const std::unique_ptr<numeric::Engine> x87 = numeric::make_hardware_engine();
  end_after_sweep_1(run);
  EXPECT_EQ(run.run_with({x87.get(), &run.engine}), 0);
  EXPECT_EQ(run.host.output(), "");
  const console::RunTimeState& state = run.program->run_time_state();
  // The expected values follow the processor the test runs on, so the test holds with an x87 and
  // without one.
  EXPECT_EQ(state.software_arithmetic, x87 == nullptr);
  EXPECT_EQ(state.coprocessor_type, x87 ? 3 : 0);
}

TEST(StartUp, FloatingPointNotLoadedEndsBeforeAnythingIsSaved) {
  for (const bool listed : {true, false}) {
    SCOPED_TRACE(listed ? "coprocessor listed" : "none listed");
    JournalRun run;
    run.host.set_machine_facts({.coprocessor_listed = listed});
    // Listed: the coprocessor is missing, and a software unit does not stand
    // in for it. None listed: no unit at all.
    EXPECT_EQ(run.run_with({nullptr, listed ? &run.engine : nullptr}), 255);
    EXPECT_EQ(run.host.output(), r6002);
    EXPECT_EQ(run.journal, Journal{});
    EXPECT_FALSE(run.host.handlers_installed());
  }
}

TEST(StartUp, UnitThatRefusesTheControlStateIsNotLoaded) {
  JournalRun run;
  run.engine.refuses_control_word = true;
  EXPECT_EQ(run.run(), 255);
  EXPECT_EQ(run.host.output(), r6002);
  EXPECT_FALSE(run.host.handlers_installed());
  // A unit that is present but refuses its control word ends as a missing one does. The journal
  // need not be empty here, but enter_mode must not be in it.
  EXPECT_EQ(std::count(run.journal.begin(), run.journal.end(), "enter_mode"), 0);
}

TEST(StartUp, EnhancedKeyboardCountsOnlyOnModelsThatCarryItsData) {
  struct Case {
    std::uint8_t model;
    bool keyboard_data;
    bool enhanced;
  };
  // Both conditions must hold: without the keyboard data no model counts, and with it 0xFD and
  // 0xFF still do not.
  const std::vector<Case> cases = {
      {0xFC, true, true}, {0xFB, true, true},  {0x00, true, true},   {0xFD, true, false},
      {0xFE, true, true}, {0xFF, true, false}, {0xFC, false, false}, {0xFE, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << int{c.model} << " " << c.keyboard_data);
    EXPECT_EQ(console::enhanced_keyboard_present(c.model, c.keyboard_data), c.enhanced);
  }
}

TEST(StartUp, RecordsKeyboardKindAndConsoleHandles) {
  for (const std::uint8_t model : {std::uint8_t{0xFC}, std::uint8_t{0xFD}}) {
    SCOPED_TRACE(::testing::Message() << std::hex << int{model});
    JournalRun run;
    run.host.set_machine_facts({.machine_model = model});
    run.host.redirect_output();
    // On the keyboard without enhanced data, E0h is a character: still a key.
    run.keyboard.type_ahead({0xE0, 0x48});
    // Either model ends at this key, because both results are non-empty: 0xFC gives a zero byte
    // and 48h, 0xFD gives E0h alone.
    EXPECT_EQ(run.run(), 0);
    const console::RunTimeState& state = run.program->run_time_state();
    EXPECT_EQ(state.enhanced_keyboard, model == 0xFC);
    EXPECT_TRUE(state.input_is_console);
    EXPECT_FALSE(state.output_is_console);
    EXPECT_EQ(run.keyboard.polls(), 1);
  }
}

}  // namespace
}  // namespace arcdemo::tests
