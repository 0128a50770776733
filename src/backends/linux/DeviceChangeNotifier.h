#pragma once
// How a bus's watcher thread tells the program that devices may have come or
// gone: code 7 ("device nodes changed") posted to the main thread, to the
// handler set then. A cleared handler also misses the calls already posted.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/EventLoop.h"

namespace vd {

class TDeviceChangeNotifier {
 public:
  static constexpr uintptr_t kDevNodesChanged = 7;  // DBT_DEVNODES_CHANGED

  explicit TDeviceChangeNotifier(EventLoop& loop) : loop_(loop) {}

  // Any thread.
  void SetHandler(std::function<void(uintptr_t code)> handler);
  void NotifyChanged();

 private:
  // Shared with the posted calls, which may run after a handler change.
  struct TSlot {
    std::mutex Mutex;
    std::function<void(uintptr_t)> Handler;
  };

  EventLoop& loop_;
  std::shared_ptr<TSlot> slot_ = std::make_shared<TSlot>();
};

}  // namespace vd
