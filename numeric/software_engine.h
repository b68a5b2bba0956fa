#pragma once
// The working precision carried out in software, for hosts without an x87
// and for runs told not to use it. It gives the results and the exception
// flags of the x87 running with every exception masked, bit for bit.

#include <memory>

#include "numeric/engine.h"

namespace arcdemo::numeric {

std::unique_ptr<Engine> make_software_engine();

}  // namespace arcdemo::numeric
