#pragma once
// Heap allocations made through operator new since the program started.
// Linking vd_counting_allocator replaces the global operator new to count
// (only where AllocationCount is used, so only those programs count).

#include <cstdint>

namespace vd {

uint64_t AllocationCount();

}  // namespace vd
