#pragma once
// The sim back end with one virtual tablet attached, for the device tests.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "backends/sim/SimClock.h"
#include "backends/sim/SimEventLoop.h"
#include "backends/sim/SimHidBus.h"
#include "backends/sim/SimShell.h"
#include "backends/sim/SimSystem.h"
#include "emulator/VirtualTablet.h"
#include "platform/Platform.h"

namespace vd {

struct TSimRig {
  // startTick near 2^32 tests the tick count wrapping.
  explicit TSimRig(uint32_t startTick = 0,
                   std::vector<TVirtualInterface> interfaces = TVirtualTablet::DefaultInterfaces())
      : clock(startTick), tablet(clock, std::move(interfaces)) {
    bus.Attach(tablet);
  }

  SimClock clock;
  SimEventLoop loop{clock};
  SimShell shell;
  SimSystem system;
  TVirtualTablet tablet;  // before the bus: it outlives it
  SimHidBus bus{loop};

  TPlatform Platform() {
    TPlatform p;
    p.clock = &clock;
    p.loop = &loop;
    p.hid = &bus;
    p.shell = &shell;
    p.system = &system;
    return p;
  }

  // The bytes of every feature report the tablet received.
  std::vector<std::vector<uint8_t>> Sent() const {
    std::vector<std::vector<uint8_t>> sent;
    for (const auto& r : tablet.FeatureLog()) sent.push_back(r.Bytes);
    return sent;
  }
};

// Collects values from another thread; Wait blocks (real time, as a guard
// against a hung test) until count have arrived.
template <class T>
class TCollector {
 public:
  void Add(const T& value) {
    {
      std::lock_guard lock(mutex_);
      values_.push_back(value);
    }
    changed_.notify_all();
  }
  bool Wait(size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return values_.size() >= count; });
  }
  std::vector<T> Values() const {
    std::lock_guard lock(mutex_);
    return values_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<T> values_;
};

}  // namespace vd
