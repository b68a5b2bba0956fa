#pragma once
// The unit that a run on this host computes with when nothing else is asked
// for: the x87 where the processor has one, the software engine elsewhere.
// Tests of what any unit does use it; tests of the x87 itself skip without it.

#include <memory>

#include "numeric/hardware_engine.h"
#include "numeric/software_engine.h"

namespace arcdemo::tests {

inline std::unique_ptr<numeric::Engine> make_host_engine() {
  if (auto hardware = numeric::make_hardware_engine()) return hardware;
  return numeric::make_software_engine();
}

}  // namespace arcdemo::tests
