#pragma once
// A test binary that links tests/support/counting_new.cpp counts every call of
// the global operator new, so a test can show that a stretch of work makes no
// heap allocation.

#include <cstdint>

namespace arcdemo::tests {

std::uint64_t allocations_so_far();

}  // namespace arcdemo::tests
