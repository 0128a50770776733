#pragma once
// Heap allocations made through operator new since the program started.
// Linking CountingAllocator.cpp replaces the global operator new to count.

#include <cstdint>

namespace vd {

uint64_t AllocationCount();

}  // namespace vd
