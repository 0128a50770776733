#pragma once
// Time as the program sees it. A port: the sim back end runs a virtual clock.

#include <cstdint>

namespace vd {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the system started; wraps at 2^32. Compare with TickReached.
  virtual uint32_t GetTickCount() = 0;
  // A monotonic counter and its frequency in counts per second.
  virtual int64_t QueryPerformanceCounter() = 0;
  virtual int64_t QueryPerformanceFrequency() = 0;
  // Blocks the calling thread. Handles no messages and runs no timers.
  virtual void Sleep(uint32_t ms) = 0;
};

// True once tick has reached deadline, across one wrap of the 32-bit tick count.
constexpr bool TickReached(uint32_t tick, uint32_t deadline) {
  return static_cast<int32_t>(tick - deadline) >= 0;
}

}  // namespace vd
