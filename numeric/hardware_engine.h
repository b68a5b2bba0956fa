#pragma once
// The host's own double-extended unit: the x87 on x86-64. Elsewhere there is
// no such unit and hardware_engine_available() is false.

#include <memory>

#include "numeric/engine.h"

namespace arcdemo::numeric {

bool hardware_engine_available();

// The x87 engine; nullptr where the host has none.
std::unique_ptr<Engine> make_hardware_engine();

}  // namespace arcdemo::numeric
