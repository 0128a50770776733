#pragma once
// The main window's pen path: the per-report dispatch from the tablet link
// to the exchange, the mouse simulator and the work mode; the distribution
// of the screen mapping; and the display-change handler.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/MyRegistry.h"
#include "device/UsbComm.h"
#include "pen/HookSysEvent.h"
#include "pen/MapFile.h"
#include "pen/Monitor.h"
#include "pen/SimMouse.h"
#include "platform/Platform.h"

namespace vd {

class TVidedaDozavorMain {
 public:
  static constexpr uint16_t kPressureLimit = 2040;  // above it the pressure is full
  static constexpr uint16_t kFullPressure = 2048;
  static constexpr uint32_t kMaxPressureValue = 8192;

  // Uses the platform's desktop, input, system, clock, loop, shell, shared
  // memory, registry and HID bus.
  explicit TVidedaDozavorMain(const TPlatform& platform);
  ~TVidedaDozavorMain();
  TVidedaDozavorMain(const TVidedaDozavorMain&) = delete;
  TVidedaDozavorMain& operator=(const TVidedaDozavorMain&) = delete;

  // Creates the workers in their order, routes the tablet's pen reports to
  // DispatchPenData and distributes the mapping.
  void FormCreate();

  // OnPenData of the tablet link, once per pen report, on the thread that
  // delivers them. data holds the report after its id; bytes 5-6 are
  // rewritten with the smoothed, limited pressure.
  void DispatchPenData(uint8_t reportId, uint8_t* data, uint16_t size);
  // Main thread: hands the monitor list's mapping to its users.
  void DispatchMonitorParam();
  // Main thread: the display configuration changed (message 0x7E).
  void WMDisplayChange();

  // Workers; each may be absent, and each step that needs an absent one is skipped.
  std::unique_ptr<TMyMoniter> Moniter;
  std::unique_ptr<TSimMouse> SimMouse;
  std::unique_ptr<TMyRegistry> MyRegistry;
  std::unique_ptr<TMyHook> Hook;
  std::unique_ptr<TMapFile> MapFile;
  std::unique_ptr<TUsbComm> UsbComm;

  // Raised by the hook on the main thread, consumed by DispatchPenData.
  std::atomic<bool> ForegroundChanged{false};
  // Display pressure 0..8192 for the pressure test panel.
  std::atomic<uint32_t> PressureValue{0};
  std::atomic<bool> HandWritingActive{false};
  // Smoothed pressure of the previous report before the limit; touched only
  // by DispatchPenData.
  int32_t LastPressure = 0;

 private:
  // The "Normal Mouse Mode" choice, read on the thread that delivers reports
  // while the main thread may set it: its writers store it atomically too.
  bool OnlyMouseMode() const {
    return MyRegistry &&
           std::atomic_ref<int32_t>(MyRegistry->OnlyMouseMode).load(std::memory_order_relaxed) == 1;
  }
  // 0, 1 or 2 at random; a xorshift generator, cheap and allocation-free.
  uint32_t Jitter();

  TPlatform platform_;
  const bool oldSystem_;  // major version below 6
  uint32_t jitterState_;
};

}  // namespace vd
