/*
 * The list is built once, on the first call, and every caller gets a reference to that same
 * constant vector.
 */
#include "platform/picture/ending_signals.h"

#include <signal.h>

namespace arcdemo::platform {

const std::vector<int>& signals_that_end_the_process() {
  static const std::vector<int> signals = [] {
    std::vector<int> list{SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                          SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                          SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS};
#ifdef SIGPWR
    list.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
    list.push_back(SIGSTKFLT);
#endif
    // The C library gives these bounds at run time, so a loop adds the range, both ends included.
    for (int real_time = SIGRTMIN; real_time <= SIGRTMAX; ++real_time) list.push_back(real_time);
    return list;
  }();
  return signals;
}

}  // namespace arcdemo::platform
