/*
 * Reads std::chrono::steady_clock to give millisecond ticks and a nanosecond performance counter,
 * and puts the calling thread to sleep for whole milliseconds.
 */
#include "backends/linux/SteadyClock.h"

#include <chrono>
#include <thread>

namespace vd {

// Truncating to 32 bits makes the tick count wrap after 2^32 ms, about 49.7 days.
uint32_t SteadyClock::GetTickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int64_t SteadyClock::QueryPerformanceCounter() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace vd
