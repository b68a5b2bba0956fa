// The key mode and the key reader on a pseudo-terminal, in this process.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#include "platform/posix/signals.h"
#include "platform/posix/terminal.h"
#include "tests/platform/posix/pty.h"
#include "tests/support/key_printing.h"

namespace arcdemo::platform {
namespace {

using console::KeyPress;
using tests::Pty;
using tests::same_settings;

constexpr KeyPress esc{0x1B, 0};

// Settings unlike any default, so that a restore to defaults shows.
termios unusual_settings(termios settings) {
  settings.c_cc[VINTR] = 0x18;
  settings.c_cc[VMIN] = 4;
  settings.c_cc[VTIME] = 7;
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHOE);
  settings.c_iflag |= IXOFF;
  settings.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  return settings;
}

TerminalKeyboard keyboard_on(const Pty& pty) {
  return TerminalKeyboard(pty.slave(), KeyDecoder(common_sequence_table()));
}

// Bytes typed on a pseudo-terminal reach its input queue a moment later.
bool key_arrives(TerminalKeyboard& keyboard) {
  for (int i = 0; i < 500; ++i) {
    if (keyboard.key_waiting()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(TerminalMode, KeyModeAndExactRestore) {
  Pty pty;
  pty.change_settings(unusual_settings(pty.settings()));
  const termios found = pty.settings();
  {
    const auto mode = TerminalMode::enter(pty.slave());
    ASSERT_NE(mode, nullptr);
    const termios keys = pty.settings();
    EXPECT_EQ(keys.c_lflag & static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(keys.c_iflag & static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR), 0u);
    EXPECT_EQ(keys.c_cc[VMIN], 0);
    EXPECT_EQ(keys.c_cc[VTIME], 0);
    EXPECT_EQ(keys.c_oflag, found.c_oflag);
    EXPECT_EQ(keys.c_cflag, found.c_cflag);

    mode->restore();
    EXPECT_TRUE(same_settings(pty.settings(), found));

    // Once restored, the mode no longer touches the terminal.
    termios changed = found;
    changed.c_cc[VINTR] = 0x19;
    pty.change_settings(changed);
  }
  EXPECT_EQ(pty.settings().c_cc[VINTR], 0x19);

  {
    const auto mode = TerminalMode::enter(pty.slave());
    ASSERT_NE(mode, nullptr);
  }  // the end of the mode restores too
  EXPECT_EQ(pty.settings().c_cc[VINTR], 0x19);
  EXPECT_NE(pty.settings().c_lflag & static_cast<tcflag_t>(ICANON), 0u);
}

TEST(TerminalMode, OneTerminalAtATimeAndOnlyTerminals) {
  Pty first;
  Pty second;
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  EXPECT_EQ(TerminalMode::enter(pipe_ends[0]), nullptr);
  close(pipe_ends[0]);
  close(pipe_ends[1]);

  auto mode = TerminalMode::enter(first.slave());
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(TerminalMode::enter(second.slave()), nullptr);
  mode.reset();
  EXPECT_NE(TerminalMode::enter(second.slave()), nullptr);
}

TEST(TerminalKeyboard, TypedAheadKeysSurviveAndUntakenKeysStay) {
  Pty pty;
  pty.type("xy");  // typed before the program starts: still a line being edited
  ASSERT_EQ(tests::read_for(pty.master(), 2), "xy") << "not echoed: not received yet";
  auto mode = TerminalMode::enter(pty.slave());
  ASSERT_NE(mode, nullptr);
  TerminalKeyboard keyboard = keyboard_on(pty);
  ASSERT_TRUE(key_arrives(keyboard));
  EXPECT_EQ(keyboard.take_key(), (KeyPress{'x', 0}));
  EXPECT_TRUE(keyboard.key_waiting());
  mode->restore();
  // The key not taken is still in the terminal for whoever reads next.
  pty.type("\n");
  EXPECT_EQ(tests::read_for(pty.slave(), 2), "y\n");
}

// A pseudo-terminal in key mode with its keyboard, as the program holds
// the terminal it was started from.
class KeyModeTerminal : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(mode, nullptr); }

  Pty pty;
  std::unique_ptr<TerminalMode> mode = TerminalMode::enter(pty.slave());
  TerminalKeyboard keyboard = keyboard_on(pty);
};

TEST_F(KeyModeTerminal, TakesTheBytesOfOneKeyOnly) {
  EXPECT_FALSE(keyboard.key_waiting());

  pty.type("\x1b[Aq\x1b[15~\x03\r\x1b");
  const KeyPress expected[] = {{0, 0x48}, {'q', 0}, {0, 0x3F}, {0x03, 0}, {0x0D, 0}, esc};
  ASSERT_TRUE(key_arrives(keyboard));
  for (const KeyPress& key : expected) {
    ASSERT_TRUE(keyboard.key_waiting());
    EXPECT_EQ(keyboard.take_key(), key);
  }
  EXPECT_FALSE(keyboard.key_waiting());
}

TEST_F(KeyModeTerminal, BytesReadPastAMalformedKeyAreKept) {
  pty.type("\303A");  // a UTF-8 lead byte without its continuation
  ASSERT_TRUE(key_arrives(keyboard));
  EXPECT_EQ(keyboard.take_key(), (KeyPress{'?', 0}));
  ASSERT_TRUE(keyboard.key_waiting());
  EXPECT_EQ(keyboard.take_key(), (KeyPress{'A', 0}));
  EXPECT_FALSE(keyboard.key_waiting());
}

TEST_F(KeyModeTerminal, DiscardDropsWaitingKeys) {
  pty.type("\303Abc");
  ASSERT_TRUE(key_arrives(keyboard));
  keyboard.take_key();  // leaves "A" kept in the reader
  keyboard.discard_waiting();
  EXPECT_FALSE(keyboard.key_waiting());
  pty.type("d");
  EXPECT_EQ(keyboard.wait_key(), (KeyPress{'d', 0}));
}

TEST_F(KeyModeTerminal, WaitKeyWaitsUntilAKeyIsTyped) {
  std::thread typist([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pty.type("\x1bOP");
  });
  EXPECT_EQ(keyboard.wait_key(), (KeyPress{0, 0x3B}));
  typist.join();
}

TEST_F(KeyModeTerminal, WaitKeyGivesUpWhenTheTerminalHangsUp) {
  pty.hang_up();
  EXPECT_EQ(keyboard.wait_key(), esc);
}

TEST(HeldTerminal, TerminationSignalRestoresTheTerminalAtOnce) {
  Pty pty;
  const termios found = pty.settings();
  const auto mode = TerminalMode::enter(pty.slave());
  ASSERT_NE(mode, nullptr);
  {
    const ProcessSignals signals(std::chrono::seconds{3600});
    EXPECT_EQ(pending_termination(), 0);
    std::raise(SIGTERM);
    EXPECT_EQ(pending_termination(), SIGTERM);
    EXPECT_TRUE(same_settings(pty.settings(), found));
    // With an end pending, a continue does not bring the key mode back.
    std::raise(SIGCONT);
    EXPECT_TRUE(same_settings(pty.settings(), found));
  }
  EXPECT_EQ(pending_termination(), 0);
}

TEST(HeldTerminal, ContinueBringsTheKeyModeBack) {
  Pty pty;
  const termios found = pty.settings();
  const auto mode = TerminalMode::enter(pty.slave());
  ASSERT_NE(mode, nullptr);
  const termios keys = pty.settings();
  const ProcessSignals signals;
  pty.change_settings(found);  // as a shell does while the program is stopped
  std::raise(SIGCONT);
  EXPECT_TRUE(same_settings(pty.settings(), keys));
}

TEST(ProcessSignals, OneAtATime) {
  const ProcessSignals signals;
  EXPECT_THROW(ProcessSignals{}, std::logic_error);
}

}  // namespace
}  // namespace arcdemo::platform
