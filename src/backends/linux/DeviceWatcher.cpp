/*
 * Runs a watch function on its own thread, stops it through an eventfd, and posts change notices
 * to the event loop. Each posted call reads the handler from the shared slot under its mutex only
 * when it runs.
 */
#include "backends/linux/DeviceWatcher.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace vd {

void TDeviceWatcher::Stop() {
  SetHandler({});
  if (thread_.joinable()) {
    const uint64_t one = 1;
    // Adding 1 makes the eventfd readable, which is what watch must return on before join can
    // finish.
    [[maybe_unused]] const ssize_t n = write(stop_, &one, sizeof one);
    thread_.join();
  }
  if (stop_ >= 0) close(stop_);
  stop_ = -1;
}

bool TDeviceWatcher::Start(std::function<void(int stop)> watch) {
  stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stop_ < 0) return false;
  thread_ = std::thread([this, watch = std::move(watch)] { watch(stop_); });
  return true;
}

void TDeviceWatcher::SetHandler(std::function<void(uintptr_t code)> handler) {
  std::lock_guard lock(slot_->Mutex);
  slot_->Handler = std::move(handler);
}

void TDeviceWatcher::NotifyChanged() {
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
