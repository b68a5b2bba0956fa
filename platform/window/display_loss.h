#pragma once
// The end of a run whose X display went away: the window forgets the
// display, the run ends as after error 5, and the process leaves from there.
// The display libraries' exit handlers would talk to the broken connection
// again, so the process leaves without running any exit handler.

#include <functional>
#include <utility>

#include "run/program.h"

namespace arcdemo::platform {

// Ends the process with the status, running no exit handler.
[[noreturn]] void leave_without_exit_handlers(int exit_status) noexcept;

class DisplayLossEnding {
 public:
  // How the process leaves with the end's status; the real one does not
  // return.
  using Leave = std::function<void(int exit_status)>;

  DisplayLossEnding(std::function<void()> forget_display, run::Program& program,
                    Leave leave = leave_without_exit_handlers)
      : forget_display_(std::move(forget_display)), program_(program), leave_(std::move(leave)) {}

  // Only the first call ends the run: a display call during the end that
  // fails again finds it done, and Xlib's own exit follows.
  void operator()();

 private:
  std::function<void()> forget_display_;
  run::Program& program_;
  Leave leave_;
  bool done_ = false;
};

}  // namespace arcdemo::platform
