/*
 * Drives poll_key over the fixture's fakes and checks what a single poll takes and gives: a key
 * from the look-ahead or the keyboard while input is the console, one byte of the redirected input
 * otherwise, or the end of the program. The cases set the run-time's state directly, then count
 * the keys left and the polls made to show which source was asked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/console/run_time_fixture.h"

namespace arcdemo::tests {
namespace {

using namespace std::string_literals;
using console::KeyPress;
using LookAhead = console::RunTimeState::LookAhead;

class Poll : public RunTimeFixture {};

TEST_F(Poll, GivesOneOrTwoBytesPerKey) {
  struct Case {
    KeyPress key;
    bool enhanced;
    std::string expected;
  };
  // Character 0 gives a zero byte and then the scan code. With an enhanced keyboard, E0h and F0h
  // do the same if the scan code is not 0: E0h/48h gives 00h 48h, but E0h/00h gives E0h alone. The
  // s suffix keeps the zero bytes, at which a plain literal would stop.
  const std::vector<Case> cases = {
      {{'a', 0x1E}, true, "a"},
      {{0x0D, 0x1C}, true, "\r"},
      {{0x03, 0x2E}, true, "\x03"s},    // Ctrl+C
      {{0x00, 0x00}, true, "\0\0"s},    // Ctrl+Break
      {{0x00, 0x3B}, true, "\0\x3B"s},  // F1
      {{0x00, 0x85}, true, "\0\x85"s},  // F11
      {{0x00, 0x03}, true, "\0\x03"s},  // Ctrl+2: character 0
      {{0xE0, 0x48}, true, "\0\x48"s},  // cursor block Up
      {{0xF0, 0x10}, true, "\0\x10"s},
      {{0xE0, 0x00}, true, "\xE0"s},  // Alt+keypad 224
      {{0xF0, 0x00}, true, "\xF0"s},
      {{0xE0, 0x48}, false, "\xE0"s},  // without an enhanced keyboard
      {{0xF0, 0x10}, false, "\xF0"s},
      {{0x00, 0x48}, false, "\0\x48"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "character " << int{c.key.character} << " scan "
                                      << int{c.key.scan} << " enhanced " << c.enhanced);
    state.enhanced_keyboard = c.enhanced;
    keyboard.type_ahead(c.key);
    EXPECT_EQ(poll(), c.expected);
    EXPECT_EQ(keyboard.keys_left(), 0u);
    EXPECT_EQ(run_time.texts().temporaries_in_use(), 0);
  }
}

TEST_F(Poll, NothingWaitingGivesTheSharedEmptyText) {
  const console::Text text = run_time.poll_key();
  EXPECT_EQ(text.length, 0);
  // Nothing has to be released after an empty poll.
  EXPECT_FALSE(text.is_temporary());
  EXPECT_EQ(keyboard.polls(), 1);
}

TEST_F(Poll, TakesOneKeyAndLeavesTheOthersWaiting) {
  keyboard.type_ahead({'a', 0x1E});
  keyboard.type_ahead({'b', 0x30});
  keyboard.type_ahead({'c', 0x2E});
  EXPECT_EQ(poll(), "a");
  EXPECT_EQ(keyboard.keys_left(), 2u);
}

TEST_F(Poll, KeyInTheLookAheadIsGivenWithoutAskingTheKeyboard) {
  state.look_ahead = LookAhead::extended;
  state.look_ahead_byte = 0x3B;
  keyboard.type_ahead({'a', 0x1E});
  EXPECT_EQ(poll(), "\0\x3B"s);
  EXPECT_EQ(keyboard.polls(), 0);
  EXPECT_EQ(keyboard.keys_left(), 1u);
  // The poll empties the look-ahead; otherwise the next one would give the same key again instead
  // of the waiting "a".
  EXPECT_EQ(state.look_ahead, LookAhead::empty);
  EXPECT_EQ(poll(), "a");
}

TEST_F(Poll, RedirectedInputGivesOneByteAPollAndItsEndEndsTheProgram) {
  state.input_is_console = false;
  // Two bytes, x and zero. Unlike a key with character 0, a redirected zero byte comes alone, and
  // the third poll meets the end.
  host.redirect_input("x\0"s);
  EXPECT_EQ(poll(), "x");
  EXPECT_EQ(poll(), "\0"s);
  const console::ProgramEnd end = end_of([&] { poll(); });
  EXPECT_EQ(end.exit_status, 0);
  EXPECT_EQ(end.error_code, 0);
  EXPECT_EQ(keyboard.polls(), 0);
}

TEST_F(Poll, FailedReadGivesTheByteLastRead) {
  state.input_is_console = false;
  host.redirect_input("A");
  EXPECT_EQ(poll(), "A");
  host.fail_input_reads();
  // Polled twice, since a failed read neither ends the program nor uses up the byte held.
  EXPECT_EQ(poll(), "A");
  EXPECT_EQ(poll(), "A");
}

TEST_F(Poll, TerminationRequestEndsTheProgramInOrder) {
  host.redirect_input("x");
  keyboard.type_ahead({'a', 0x1E});
  host.request_termination(15);
  // The request still stands after the first end, so both kinds of input meet it. The key count
  // shows that it is noticed before a key is taken.
  for (const bool console_input : {true, false}) {
    SCOPED_TRACE(console_input ? "console input" : "redirected input");
    state.input_is_console = console_input;
    const console::ProgramEnd end = end_of([&] { poll(); });
    EXPECT_EQ(end.signal, 15);
    EXPECT_EQ(end.exit_status, 0);
    EXPECT_EQ(keyboard.keys_left(), 1u);
  }
}

}  // namespace
}  // namespace arcdemo::tests
