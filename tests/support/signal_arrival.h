#pragma once
// Whether a signal raised in this process arrives. qemu-user keeps the
// highest real-time signals for itself, so there they never do.

#include <signal.h>

#include <csignal>

namespace arcdemo::tests {

inline volatile std::sig_atomic_t signal_probe_arrived = 0;

inline bool signal_arrives_here(int signal_number) {
  struct sigaction probe {};
  struct sigaction previous {};
  probe.sa_handler = [](int) { signal_probe_arrived = 1; };
  if (sigaction(signal_number, &probe, &previous) != 0) return false;
  signal_probe_arrived = 0;
  raise(signal_number);
  sigaction(signal_number, &previous, nullptr);
  return signal_probe_arrived != 0;
}

}  // namespace arcdemo::tests
