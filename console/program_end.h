#pragma once

#include <cstdint>

#include "numeric/run_error.h"

namespace arcdemo::console {

// Thrown by terminate_program once the end's steps are done; only the
// program's entry (and tests) catch it. Nothing runs after the end.
struct ProgramEnd {
  std::uint8_t exit_status = 0;
  numeric::ErrorCode error_code = 0;  // the error being reported, 0 for an orderly end
  // A termination signal that asked for the end; the entry raises it again
  // once the end's steps are done. 0: none.
  int signal = 0;
};

}  // namespace arcdemo::console
