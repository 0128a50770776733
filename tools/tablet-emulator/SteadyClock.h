/*
 * Supplies the Clock interface from std::chrono::steady_clock, counted from the object's
 * construction: ticks in milliseconds, and the performance counter in microseconds at a frequency
 * of one million.
 */
#pragma once
// Real time for the emulated tablet, counted from the emulator's start.

#include <chrono>
#include <thread>

#include "platform/Clock.h"

namespace vd {

class TSteadyClock final : public Clock {
 public:
  // The cast to uint32_t wraps after 2^32 ms, about 49.7 days.
  uint32_t GetTickCount() override { return static_cast<uint32_t>(ElapsedUs() / 1000); }
  int64_t QueryPerformanceCounter() override { return ElapsedUs(); }
  int64_t QueryPerformanceFrequency() override { return 1'000'000; }
  void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

 private:
  int64_t ElapsedUs() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_)
        .count();
  }
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace vd
