#pragma once
// The signals whose default action ends the process (all but SIGKILL,
// which no handler sees): the termination signals, SIGINT, SIGPIPE, the
// faults, the timers' and the real-time signals.

#include <vector>

namespace arcdemo::platform {

const std::vector<int>& signals_that_end_the_process();

}  // namespace arcdemo::platform
