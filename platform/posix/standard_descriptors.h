#pragma once
// Standard input, output and error that the process was started without.
//
// A descriptor among 0, 1 and 2 that arrives closed is the next one that
// open() hands out: the display's connection would become "standard input"
// and the key poll would read it. So before anything opens a file, each
// closed one is filled with /dev/null, and the program remembers which were
// closed, to treat them as closed streams.

namespace arcdemo::platform {

struct ClosedStandardDescriptors {
  bool input = false;
  bool output = false;
  bool error = false;
};

// Fills each of descriptors 0, 1 and 2 that is not open with /dev/null and
// tells which were closed. Call it first in main.
ClosedStandardDescriptors fill_closed_standard_descriptors() noexcept;

}  // namespace arcdemo::platform
