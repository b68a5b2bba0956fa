// The program as a job on its controlling terminal: signal keys, signals
// from outside, stop and continue, and an exit that skips the program's end.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/signals.h"
#include "platform/posix/terminal.h"
#include "tests/platform/posix/pty.h"
#include "tests/support/signal_arrival.h"

namespace arcdemo::platform {
namespace {

using console::KeyPress;
using tests::Job;
using tests::Pty;
using tests::same_settings;
using tests::send;
using namespace std::chrono_literals;

std::string describe(int status) {
  if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  if (WIFSTOPPED(status)) return "stopped by signal " + std::to_string(WSTOPSIG(status));
  if (WIFCONTINUED(status)) return "continued";
  return "status " + std::to_string(status);
}

std::string report_of(KeyPress key) {
  return {static_cast<char>(key.character), static_cast<char>(key.scan)};
}

// The job side: the terminal on standard input in key mode, "R" reported
// once it is, then every key reported until a "q".
int report_keys_until_q(int report) {
  const auto mode = TerminalMode::enter(STDIN_FILENO);
  if (mode == nullptr) return 10;
  TerminalKeyboard keyboard(STDIN_FILENO, KeyDecoder(common_sequence_table()));
  send(report, "R");
  for (;;) {
    const KeyPress key = keyboard.wait_key();
    send(report, report_of(key));
    if (key.character == 'q') return 0;
  }
}

void expect_exit(Job& job, int code) {
  const std::optional<int> status = job.next_status();
  ASSERT_TRUE(status.has_value()) << "the job did not end";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == code) << describe(*status);
}

void expect_killed_by(Job& job, int signal_number) {
  const std::optional<int> status = job.next_status();
  ASSERT_TRUE(status.has_value()) << "the job did not end";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal_number) << describe(*status);
}

TEST(TerminalJob, SignalKeysArriveAsKeys) {
  Pty pty;
  Job job(pty, report_keys_until_q);  // the job keeps the default SIGINT, SIGQUIT, SIGTSTP
  ASSERT_EQ(job.report(1), "R");
  pty.type("\x03\x1c\x1aq");  // Ctrl+C, Ctrl+\, Ctrl+Z
  EXPECT_EQ(job.report(8), std::string("\x03\0\x1c\0\x1a\0q\0", 8));
  expect_exit(job, 0);
}

TEST(TerminalJob, InterruptSignalChangesNothing) {
  Pty pty;
  Job job(pty, [](int report) {
    const ProcessSignals signals;
    return report_keys_until_q(report);
  });
  ASSERT_EQ(job.report(1), "R");
  kill(job.pid(), SIGINT);
  pty.type("q");
  EXPECT_EQ(job.report(2), std::string("q\0", 2));
  expect_exit(job, 0);
}

TEST(TerminalJob, BytesReadPastAMalformedKeyGoBackIntoTheTerminal) {
  Pty pty;
  Job job(pty, [](int report) {
    const auto mode = TerminalMode::enter(STDIN_FILENO);
    if (mode == nullptr) return 10;
    TerminalKeyboard keyboard(STDIN_FILENO, KeyDecoder(common_sequence_table()));
    send(report, "R");
    send(report, report_of(keyboard.wait_key()));
    return 0;
  });
  ASSERT_EQ(job.report(1), "R");
  pty.type("\303zq");  // a UTF-8 lead byte without its continuation, then two keys
  EXPECT_EQ(job.report(2), std::string("?\0", 2));
  expect_exit(job, 0);
  // Whoever reads next gets both letters, in their order.
  pty.type("\n");
  EXPECT_EQ(tests::read_for(pty.slave(), 3), "zq\n");
}

struct TerminationCase {
  int signal_number;
  bool program_checks;  // whether the program reaches a check of pending_termination()
};

class TerminationSignal : public ::testing::TestWithParam<TerminationCase> {};

TEST_P(TerminationSignal, EndsInOrderWithTheTerminalRestored) {
  const TerminationCase c = GetParam();
  if (!tests::signal_arrives_here(c.signal_number))
    GTEST_SKIP() << "this host never delivers the signal";
  Pty pty;
  const termios found = pty.settings();
  Job job(pty, [c](int report) {
    const rlimit no_core_file{0, 0};
    setrlimit(RLIMIT_CORE, &no_core_file);
    const ProcessSignals signals(std::chrono::seconds{1});
    const auto mode = TerminalMode::enter(STDIN_FILENO);
    if (mode == nullptr) return 10;
    TerminalKeyboard keyboard(STDIN_FILENO, KeyDecoder(common_sequence_table()));
    send(report, "R");
    if (!c.program_checks) {
      for (;;) pause();  // stuck somewhere that never looks
    }
    keyboard.wait_key();  // a termination signal ends the wait
    if (const int signal_number = pending_termination(); signal_number != 0) {
      send(report, "E");
      mode->restore();
      die_by_signal(signal_number);
    }
    return 11;
  });
  ASSERT_EQ(job.report(1), "R");
  EXPECT_FALSE(same_settings(pty.settings(), found)) << "the job is not in key mode";

  kill(job.pid(), c.signal_number);
  expect_killed_by(job, c.signal_number);
  EXPECT_EQ(job.report(1, c.program_checks ? 5s : 10ms), c.program_checks ? "E" : "");
  EXPECT_TRUE(same_settings(pty.settings(), found));
}

std::string signal_name(int signal_number) {
  const char* name = sigabbrev_np(signal_number);
  return name != nullptr ? std::string(name) : "signal_" + std::to_string(signal_number);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, TerminationSignal,
    ::testing::Values(TerminationCase{SIGTERM, true}, TerminationCase{SIGHUP, true},
                      TerminationCase{SIGQUIT, true}, TerminationCase{SIGTERM, false},
                      TerminationCase{SIGHUP, false}, TerminationCase{SIGQUIT, false}),
    [](const ::testing::TestParamInfo<TerminationCase>& param_info) {
      return std::string(sigabbrev_np(param_info.param.signal_number)) +
             (param_info.param.program_checks ? "_checked" : "_unchecked");
    });

// Every other signal whose default action ends the process, the real-time
// ones among them, both where the program looks and where it does not.
std::vector<TerminationCase> other_termination_cases() {
  std::vector<TerminationCase> cases;
  for (const int signal_number : termination_signals()) {
    if (signal_number == SIGTERM || signal_number == SIGHUP || signal_number == SIGQUIT) continue;
    cases.push_back({signal_number, true});
    cases.push_back({signal_number, false});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(OtherSignals, TerminationSignal,
                         ::testing::ValuesIn(other_termination_cases()),
                         [](const ::testing::TestParamInfo<TerminationCase>& param_info) {
                           return signal_name(param_info.param.signal_number) +
                                  (param_info.param.program_checks ? "_checked" : "_unchecked");
                         });

TEST(TerminationSignals, AreEveryCatchableSignalWhoseDefaultEndsTheProcessWithoutAFault) {
  const std::vector<int>& listed = termination_signals();
  for (const int expected : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ,
                             SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGRTMIN, SIGRTMAX}) {
    EXPECT_NE(std::find(listed.begin(), listed.end(), expected), listed.end())
        << signal_name(expected);
  }
  for (const int left_out : {SIGINT, SIGPIPE, SIGKILL, SIGSEGV, SIGABRT, SIGCHLD, SIGWINCH}) {
    EXPECT_EQ(std::find(listed.begin(), listed.end(), left_out), listed.end())
        << signal_name(left_out);
  }
}

// A fault in the job: sent from outside, or made by the code itself.
struct FaultCase {
  int signal_number;
  void (*make)(int signal_number);  // nullptr: the test sends the signal (Job::signal_thread)
  const char* how;
};

// A write to a page that may not be written: a real fault, which no
// sanitizer's check of the pointer sees coming.
void forbidden_write(int) {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page != MAP_FAILED) *static_cast<volatile int*>(page) = 1;
}
void abort_now(int) { std::abort(); }
void trap_now(int) { __builtin_trap(); }
// The signal of the processor's trap instruction: ud2 on x86, brk on Arm.
#if defined(__aarch64__) || defined(__arm__)
constexpr int trap_signal = SIGTRAP;
#else
constexpr int trap_signal = SIGILL;
#endif

class FatalFault : public ::testing::TestWithParam<FaultCase> {};

// The job's body: the handlers over the default actions of the faults (a
// sanitizer's own handlers are taken away), the terminal in key mode.
int fault_job(const FaultCase& c, void (*previous)(int), int report) {
  const rlimit no_core_file{0, 0};
  setrlimit(RLIMIT_CORE, &no_core_file);
  for (const int fault : fault_signals()) std::signal(fault, SIG_DFL);
  if (previous != nullptr) std::signal(c.signal_number, previous);
  const ProcessSignals signals;
  const auto mode = TerminalMode::enter(STDIN_FILENO);
  if (mode == nullptr) return 10;
  send(report, "R");
  if (c.make != nullptr) c.make(c.signal_number);
  for (;;) pause();
}

TEST_P(FatalFault, PutsTheTerminalBackAndDiesByTheFault) {
  const FaultCase c = GetParam();
  Pty pty;
  const termios found = pty.settings();
  Job job(pty, [c](int report) { return fault_job(c, nullptr, report); });
  ASSERT_EQ(job.report(1), "R");
  if (c.make == nullptr) job.signal_thread(c.signal_number);
  expect_killed_by(job, c.signal_number);
  EXPECT_TRUE(same_settings(pty.settings(), found));
}

// As a sanitizer's handler is: it was there first, it is handed the fault.
int previous_handler_report = -1;
void previous_handler(int) {
  send(previous_handler_report, "P");
  _exit(7);
}

TEST_P(FatalFault, AHandlerThatWasThereFirstIsHandedTheFault) {
  const FaultCase c = GetParam();
  Pty pty;
  const termios found = pty.settings();
  Job job(pty, [c](int report) {
    previous_handler_report = report;
    return fault_job(c, previous_handler, report);
  });
  ASSERT_EQ(job.report(1), "R");
  if (c.make == nullptr) job.signal_thread(c.signal_number);
  EXPECT_EQ(job.report(1), "P");
  expect_exit(job, 7);
  EXPECT_TRUE(same_settings(pty.settings(), found));
}

std::vector<FaultCase> fault_cases() {
  std::vector<FaultCase> cases;
  for (const int signal_number : fault_signals()) cases.push_back({signal_number, nullptr, "sent"});
  cases.push_back({SIGSEGV, forbidden_write, "forbidden_write"});
  cases.push_back({SIGABRT, abort_now, "abort"});
  cases.push_back({trap_signal, trap_now, "trap"});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Faults, FatalFault, ::testing::ValuesIn(fault_cases()),
                         [](const ::testing::TestParamInfo<FaultCase>& param_info) {
                           return signal_name(param_info.param.signal_number) + "_" +
                                  param_info.param.how;
                         });

// As under nohup, or for a background command of a script. The grace timer
// works all the same.
TEST(TerminalJob, SignalsThatArriveIgnoredStayIgnored) {
  Pty pty;
  const termios found = pty.settings();
  Job job(pty, [](int report) {
    for (const int signal_number : {SIGHUP, SIGQUIT, SIGUSR1, SIGALRM}) {
      std::signal(signal_number, SIG_IGN);
    }
    const ProcessSignals signals(std::chrono::seconds{1});
    const auto mode = TerminalMode::enter(STDIN_FILENO);
    if (mode == nullptr) return 10;
    for (const int signal_number : {SIGHUP, SIGQUIT, SIGUSR1, SIGALRM})
      kill(getpid(), signal_number);
    // The grace time of a termination that had been recorded.
    std::this_thread::sleep_for(1500ms);
    struct sigaction hangup {};
    sigaction(SIGHUP, nullptr, &hangup);
    send(report, pending_termination() == 0 && hangup.sa_handler == SIG_IGN ? "I" : "T");
    for (;;) pause();  // stuck somewhere that never looks
  });
  EXPECT_EQ(job.report(1, 10s), "I");
  EXPECT_FALSE(same_settings(pty.settings(), found)) << "the job is not in key mode";
  kill(job.pid(), SIGTERM);
  expect_killed_by(job, SIGTERM);
  EXPECT_TRUE(same_settings(pty.settings(), found));
}

TEST(TerminalJob, SecondTerminationSignalEndsAtOnce) {
  Pty pty;
  const termios found = pty.settings();
  Job job(pty, [](int report) {
    const ProcessSignals signals(std::chrono::seconds{3600});
    const auto mode = TerminalMode::enter(STDIN_FILENO);
    if (mode == nullptr) return 10;
    send(report, "R");
    for (;;) pause();
  });
  ASSERT_EQ(job.report(1), "R");
  kill(job.pid(), SIGTERM);
  // The first one has been handled once the terminal is restored.
  for (int i = 0; i < 500 && !same_settings(pty.settings(), found); ++i) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(same_settings(pty.settings(), found));
  kill(job.pid(), SIGHUP);
  expect_killed_by(job, SIGHUP);
}

TEST(TerminalJob, StopRestoresTheTerminalAndContinueTakesItBack) {
  Pty pty;
  const termios found = pty.settings();
  Job job(pty, [](int report) {
    const ProcessSignals signals;
    return report_keys_until_q(report);
  });
  ASSERT_EQ(job.report(1), "R");
  const termios keys = pty.settings();
  ASSERT_FALSE(same_settings(keys, found));

  kill(job.pid(), SIGTSTP);
  std::optional<int> status = job.next_status();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFSTOPPED(*status) && WSTOPSIG(*status) == SIGTSTP) << describe(*status);
  EXPECT_TRUE(same_settings(pty.settings(), found));

  kill(job.pid(), SIGCONT);
  status = job.next_status();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFCONTINUED(*status)) << describe(*status);
  pty.type("k");
  EXPECT_EQ(job.report(2), std::string("k\0", 2));
  EXPECT_TRUE(same_settings(pty.settings(), keys));

  pty.type("q");
  EXPECT_EQ(job.report(2), std::string("q\0", 2));
  expect_exit(job, 0);
}

TEST(TerminalJob, HeldFromTheBackgroundTheTerminalIsLeftAlone) {
  Pty pty;
  const termios found = pty.settings();
  Job job(pty, [](int report) {
    // The job stays in the foreground; a process of its own group is in
    // the background, as a job started with & is.
    const pid_t background = fork();
    if (background == 0) {
      setpgid(0, 0);
      const auto mode = TerminalMode::enter(STDIN_FILENO);
      _exit(mode == nullptr ? 10 : 0);
    }
    int status = 0;
    waitpid(background, &status, WUNTRACED);
    if (WIFSTOPPED(status)) kill(background, SIGKILL);
    send(report, describe(status));
    return 0;
  });
  EXPECT_EQ(job.report(13), "exited with 0");
  expect_exit(job, 0);
  EXPECT_TRUE(same_settings(pty.settings(), found));
}

TEST(TerminalJob, ExitWithoutTheProgramsEndStillRestores) {
  Pty pty;
  const termios found = pty.settings();
  Job job(pty, [](int report) {
    const auto mode = TerminalMode::enter(STDIN_FILENO);
    if (mode == nullptr) return 10;
    send(report, "R");
    std::exit(3);  // as a library that ends the process would
  });
  ASSERT_EQ(job.report(1), "R");
  expect_exit(job, 3);
  EXPECT_TRUE(same_settings(pty.settings(), found));
}

}  // namespace
}  // namespace arcdemo::platform
