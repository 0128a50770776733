#pragma once
// The real Clock: the monotonic clock since boot. No Qt inside; it lives with
// the Qt host because the program's event loop needs it first.

#include "platform/Clock.h"

namespace vd {

class SteadyClock final : public Clock {
 public:
  uint32_t GetTickCount() override;
  int64_t QueryPerformanceCounter() override;
  int64_t QueryPerformanceFrequency() override { return 1'000'000'000; }
  void Sleep(uint32_t ms) override;
};

}  // namespace vd
