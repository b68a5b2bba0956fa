#pragma once
// A terminal's key sequences from its terminfo description.

#include "platform/posix/terminal_keys.h"

namespace arcdemo::platform {

// The table for the terminal named `term_name` (nullptr: the TERM of the
// environment) from its terminfo entry; the common sequences alone when the
// entry cannot be loaded. `fd` is the terminal's descriptor (only looked at
// by the terminfo loader, never written).
SequenceTable load_sequence_table(const char* term_name, int fd);

}  // namespace arcdemo::platform
