#pragma once
// What a HID bus on Linux needs around its listing: a watcher thread that
// waits on the bus's descriptors and tells the main thread, with code 7
// ("device nodes changed") posted to the event loop, that devices may have
// come or gone; and the interfaces of the last listing by path, which Open
// takes its entry from. A thread keeps the EventLoop port free of descriptor
// watching, so every loop (the manual one of the tests, Qt's) serves a bus
// unchanged.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/HidBus.h"

namespace vd {

class TDeviceWatcher {
 public:
  static constexpr uintptr_t kDevNodesChanged = 7;  // DBT_DEVNODES_CHANGED

  explicit TDeviceWatcher(EventLoop& loop) : loop_(loop) {}
  ~TDeviceWatcher() { Stop(); }
  TDeviceWatcher(const TDeviceWatcher&) = delete;
  TDeviceWatcher& operator=(const TDeviceWatcher&) = delete;

  // Runs watch on the thread; it must return once stop (a descriptor) turns
  // readable. False when no thread could be had.
  bool Start(std::function<void(int stop)> watch);
  // Clears the handler and ends the thread; the bus's descriptors may be
  // closed after it. Once is enough.
  void Stop();

  // Any thread. A cleared handler also misses the calls already posted.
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
  int stop_ = -1;  // eventfd
  std::thread thread_;
};

// The entries (each with its Info) of a bus's last listing, by path. Any thread.
template <class TEntry>
class TListedInterfaces {
 public:
  // Keeps entries as the last listing; their infos, in order.
  std::vector<THidInterfaceInfo> Keep(std::vector<TEntry> entries) {
    std::map<std::string, TEntry> byPath;
    std::vector<THidInterfaceInfo> infos;
    for (TEntry& entry : entries) {
      infos.push_back(entry.Info);
      byPath.emplace(entry.Info.Path, std::move(entry));
    }
    std::lock_guard lock(mutex_);
    byPath_ = std::move(byPath);
    return infos;
  }
  std::optional<TEntry> Find(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = byPath_.find(path);
    if (it == byPath_.end()) return std::nullopt;
    return it->second;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, TEntry> byPath_;
};

}  // namespace vd
