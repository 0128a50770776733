/*
 * The posted call reads the handler under the lock when it runs, not when it is posted, and calls
 * it after the lock is released.
 */
#include "backends/linux/DeviceChangeNotifier.h"

namespace vd {

void TDeviceChangeNotifier::SetHandler(std::function<void(uintptr_t code)> handler) {
  std::lock_guard lock(slot_->Mutex);
  slot_->Handler = std::move(handler);
}

void TDeviceChangeNotifier::NotifyChanged() {
  loop_.Post([slot = slot_] {
    std::function<void(uintptr_t)> handler;
    {
      std::lock_guard lock(slot->Mutex);
      handler = slot->Handler;
    }
    if (handler) handler(kDevNodesChanged);
  });
}

}  // namespace vd
