/*
 * Raises the microsecond counter to a target by compare-and-swap, never lowering it.
 */
#include "backends/sim/SimClock.h"

namespace vd {

void SimClock::AdvanceToUs(uint64_t us) {
  uint64_t now = nowUs_.load(std::memory_order_acquire);
  while (now < us && !nowUs_.compare_exchange_weak(now, us, std::memory_order_acq_rel)) {
  }
}

}  // namespace vd
