#pragma once
// The virtual clock. Time moves only when a test advances it or when a thread
// calls Sleep; both are instant. One counter in microseconds backs the tick
// count (ms) and the performance counter (frequency 1 MHz).

#include <atomic>
#include <cstdint>

#include "platform/Clock.h"

namespace vd {

class SimClock final : public Clock {
 public:
  // startTick is the tick count at virtual time 0; a value near 2^32 tests wrapping.
  explicit SimClock(uint32_t startTick = 0) : startTick_(startTick) {}

  uint32_t GetTickCount() override { return static_cast<uint32_t>(startTick_ + NowUs() / 1000); }
  int64_t QueryPerformanceCounter() override { return static_cast<int64_t>(NowUs()); }
  int64_t QueryPerformanceFrequency() override { return 1'000'000; }
  // Advances virtual time by ms, from any thread.
  void Sleep(uint32_t ms) override { AdvanceUs(uint64_t{ms} * 1000); }

  // Virtual time since the clock was made.
  uint64_t NowUs() const { return nowUs_.load(std::memory_order_acquire); }
  uint64_t NowMs() const { return NowUs() / 1000; }
  void AdvanceUs(uint64_t us) { nowUs_.fetch_add(us, std::memory_order_acq_rel); }
  // Moves time forward to us; never backwards.
  void AdvanceToUs(uint64_t us);

 private:
  const uint32_t startTick_;
  std::atomic<uint64_t> nowUs_{0};
};

}  // namespace vd
