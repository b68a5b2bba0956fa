// Standard input and output and the environment.

#include "platform/posix/posix_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/signals.h"
#include "tests/platform/posix/pty.h"

namespace arcdemo::platform {
namespace {

using namespace std::chrono_literals;

// Owns both ends of a pipe. An end set to -1 is already closed, so a test may close one early and
// the destructor won't close that number again.
struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
    read_end = ends[0];
    write_end = ends[1];
  }
  ~Pipe() {
    close_read();
    close_write();
  }
  void close_read() {
    if (read_end >= 0) close(read_end);
    read_end = -1;
  }
  void close_write() {
    if (write_end >= 0) close(write_end);
    write_end = -1;
  }
};

bool same(InputByte a, InputByte b) { return a.result == b.result && a.value == b.value; }

TEST(ReadByte, BytesThenEndOfInput) {
  Pipe input;
  ASSERT_EQ(write(input.write_end, "a\xff", 2), 2);
  input.close_write();
  EXPECT_TRUE(same(read_byte(input.read_end), {console::InputRead::byte, 'a'}));
  EXPECT_TRUE(same(read_byte(input.read_end), {console::InputRead::byte, 0xFF}));
  EXPECT_EQ(read_byte(input.read_end).result, console::InputRead::end_of_input);
}

TEST(ReadByte, NonBlockingDescriptorIsWaitedOn) {
  Pipe input;
  ASSERT_EQ(fcntl(input.read_end, F_SETFL, O_NONBLOCK), 0);
  std::thread writer([&input] {
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(write(input.write_end, "z", 1), 1);
  });
  EXPECT_TRUE(same(read_byte(input.read_end), {console::InputRead::byte, 'z'}));
  writer.join();
}

// Runs `body` in a child with standard input as `prepare` leaves it; the
// child's exit status is the console::InputRead it got.
int stdin_result_in_child(const std::function<void()>& prepare) {
  const pid_t child = fork();
  if (child == 0) {
    prepare();
    // _exit skips the exit handlers and buffered output the child inherited from the test process.
    _exit(static_cast<int>(read_stdin_byte().result));
  }
  int status = 0;
  waitpid(child, &status, 0);
  // An exit status is 0 to 255, so -1 stands apart for a child that a signal ended.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A window stand-in: its "connection" is a pipe; each byte there is an
// event, and 'c' is a close request.
class FakeWindow final : public WaitCompanion {
 public:
  explicit FakeWindow(int connection) : connection_(connection) {}
  bool active() override { return true; }
  int descriptor() override { return connection_; }
  bool handle_events() override {
    ++handled;
    pollfd request{connection_, POLLIN, 0};
    char event = 0;
    while (poll(&request, 1, 0) > 0 && read(connection_, &event, 1) == 1) {
      if (event == 'c') close_requested = true;
    }
    return close_requested;
  }
  std::atomic<int> handled = 0;  // read by the test's writer thread too
  bool close_requested = false;

 private:
  int connection_;
};

TEST(ReadByte, TheWindowIsLookedAfterWhileTheReadWaits) {
  Pipe input;
  Pipe connection;
  FakeWindow window(connection.read_end);
  std::thread later([&] {
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(write(connection.write_end, "e", 1), 1);
    // The byte comes once the event has been handled (or after 5 s, should
    // it never be): on a loaded machine the two must not arrive together.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (window.handled < 2 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(write(input.write_end, "x", 1), 1);
  });
  EXPECT_TRUE(same(read_byte(input.read_end, &window), {console::InputRead::byte, 'x'}));
  later.join();
  EXPECT_GE(window.handled.load(), 2) << "the event was not handled while the read waited";
}

TEST(ReadByte, ACloseRequestEndsTheWaitWithNothingRead) {
  Pipe input;
  Pipe connection;
  FakeWindow window(connection.read_end);
  std::thread later([&] {
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(write(connection.write_end, "c", 1), 1);
    // Should the close go unnoticed, this ends the wait rather than the test.
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(write(input.write_end, "y", 1), 1);
  });
  EXPECT_EQ(read_byte(input.read_end, &window).result, console::InputRead::gave_way);
  later.join();

  // With a byte waiting, a close asked for before still comes first, and
  // the byte stays.
  Pipe waiting;
  ASSERT_EQ(write(waiting.write_end, "z", 1), 1);
  EXPECT_EQ(read_byte(waiting.read_end, &window).result, console::InputRead::gave_way);
  EXPECT_TRUE(same(read_byte(waiting.read_end), {console::InputRead::byte, 'z'}));
}

TEST(ReadStdinByte, ClosedOrEmptyStandardInput) {
  EXPECT_EQ(stdin_result_in_child([] { close(STDIN_FILENO); }),
            static_cast<int>(console::InputRead::failed));
  EXPECT_EQ(stdin_result_in_child([] {
              const int null = open("/dev/null", O_RDONLY);
              dup2(null, STDIN_FILENO);
            }),
            static_cast<int>(console::InputRead::end_of_input));
}

TEST(ReadStdinByte, WriteOnlyStandardInputFailsAtOnce) {
  // As with `arcdemo 0>&1 | cat`: the pipe's reader stays, so the write end
  // never becomes readable; a write-only file is the same. The alarm ends a
  // read that waits.
  Pipe pipe_input;
  const auto write_only = [](int fd) {
    return [fd] {
      alarm(5);
      dup2(fd, STDIN_FILENO);
    };
  };
  EXPECT_EQ(stdin_result_in_child(write_only(pipe_input.write_end)),
            static_cast<int>(console::InputRead::failed));
  const int null = open("/dev/null", O_WRONLY);
  ASSERT_GE(null, 0);
  EXPECT_EQ(stdin_result_in_child(write_only(null)), static_cast<int>(console::InputRead::failed));
  close(null);
}

// A child blocked reading standard input from a pipe receives `signal_number`
// and then, if it is still there, a byte; it reports what the read gave.
std::string read_result_after_signal(int signal_number) {
  Pipe input;
  Pipe report;
  const pid_t child = fork();
  if (child == 0) {
    dup2(input.read_end, STDIN_FILENO);
    const ProcessSignals signals(std::chrono::seconds{3600});
    // Sent only once `signals` exists, so the parent's signal can't arrive before it is set up.
    tests::send(report.write_end, "R");
    const InputByte got = read_stdin_byte();
    const char result[] = {static_cast<char>('0' + static_cast<int>(got.result)),
                           static_cast<char>(got.value)};
    tests::send(report.write_end, std::string_view(result, 2));
    _exit(0);
  }
  // With the parent's copy closed, a child that dies gives end of file at once instead of a wait
  // for the full timeout.
  report.close_write();
  std::string outcome = tests::read_for(report.read_end, 1);
  if (outcome == "R") {
    std::this_thread::sleep_for(20ms);  // most likely blocked in the read by now
    kill(child, signal_number);
    std::this_thread::sleep_for(20ms);
    // The parent still holds the read end, so this write raises no SIGPIPE even if the child is
    // gone.
    tests::send(input.write_end, "x");
    outcome = tests::read_for(report.read_end, 2);
  }
  // Until waitpid the pid still belongs to the child, even one that has exited; the kill keeps the
  // wait from hanging on one still blocked.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return outcome;
}

TEST(ReadStdinByte, InterruptSignalIsRetriedTerminationIsReported) {
  EXPECT_EQ(read_result_after_signal(SIGINT),
            std::string(1, '0' + static_cast<int>(console::InputRead::byte)) + "x");
  EXPECT_EQ(read_result_after_signal(SIGTERM),
            std::string(1, '0' + static_cast<int>(console::InputRead::interrupted)) + '\0');
}

// Standard error is a pipe that cannot take the line at once and refuses
// more without waiting (O_NONBLOCK): the line still arrives whole, once,
// with its line end.
TEST(WriteErrorLine, ArrivesWholeThroughAFullNonBlockingPipe) {
  Pipe error;
  ASSERT_EQ(fcntl(error.write_end, F_SETFL, O_NONBLOCK), 0);
  const std::string line = "arcdemo: " + std::string(300 * 1024, 'x');
  const int saved = dup(STDERR_FILENO);
  ASSERT_GE(saved, 0);
  std::string received;
  std::thread reader([&] { received = tests::read_for(error.read_end, line.size() + 2, 20s); });
  ASSERT_EQ(dup2(error.write_end, STDERR_FILENO), STDERR_FILENO);
  write_error_line(line);
  dup2(saved, STDERR_FILENO);
  close(saved);
  error.close_write();
  reader.join();
  EXPECT_EQ(received.size(), line.size() + 1);
  EXPECT_TRUE(received == line + "\n");
}

TEST(WriteAll, LargeWriteArrivesWholeAndInOrder) {
  Pipe output;
  // A megabyte is far more than a Linux pipe holds by default (64 KiB), so write_all can finish
  // only while the reader thread drains it.
  std::vector<std::uint8_t> sent(1 << 20);
  // i * 7 alone repeats every 256 bytes; the i / 251 term shifts it, so a misplaced block shows.
  // Byte 0 is 0, byte 256 is 1792 + 1, which is 1 after the cast.
  for (std::size_t i = 0; i < sent.size(); ++i)
    sent[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  std::string received;
  std::thread reader([&] { received = tests::read_for(output.read_end, sent.size(), 20s); });
  EXPECT_TRUE(write_all(output.write_end, sent));
  reader.join();
  // Sizes first, since this form of std::equal would run past a shorter `received`. The cast
  // matters where char is signed: 0xFF would compare as -1 with 255.
  EXPECT_TRUE(received.size() == sent.size() &&
              std::equal(sent.begin(), sent.end(), received.begin(),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
}

TEST(WriteAll, FailuresAreReportedAndSurvived) {
  const ProcessSignals signals;  // SIGPIPE ignored, or the write would end this process
  Pipe output;
  output.close_read();
  const std::uint8_t byte = 'x';
  EXPECT_FALSE(write_all(output.write_end, std::span(&byte, 1)));
  // close_write sets the member to -1, so the number is kept to try a descriptor that was open and
  // no longer is.
  const int closed = output.write_end;
  output.close_write();
  EXPECT_FALSE(write_all(closed, std::span(&byte, 1)));

  const int full = open("/dev/full", O_WRONLY);
  if (full >= 0) {
    EXPECT_FALSE(write_all(full, std::span(&byte, 1)));
    close(full);
  }
}

TEST(Terminals, OnlyTerminalsAreTerminals) {
  tests::Pty pty;
  Pipe pipe;
  EXPECT_TRUE(is_terminal(pty.slave()));
  EXPECT_FALSE(is_terminal(pipe.read_end));
  EXPECT_FALSE(is_terminal(-1));
}

TEST(Environment, HoldsTheProcessStrings) {
  // The two leading spaces must survive, and the second call below has to see the variable gone,
  // so a list kept from the first would fail.
  ASSERT_EQ(setenv("ARCDEMO_TEST_VARIABLE", "  ok", 1), 0);
  const std::vector<std::string> strings = environment_strings();
  EXPECT_NE(std::find(strings.begin(), strings.end(), "ARCDEMO_TEST_VARIABLE=  ok"), strings.end());
  unsetenv("ARCDEMO_TEST_VARIABLE");
  const std::vector<std::string> after = environment_strings();
  EXPECT_EQ(std::find(after.begin(), after.end(), "ARCDEMO_TEST_VARIABLE=  ok"), after.end());
}

}  // namespace
}  // namespace arcdemo::platform
