#pragma once
// The real Clock: the monotonic clock since boot, so every process of the
// session reads the same tick count.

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
