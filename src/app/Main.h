#pragma once
// The main window's pen path: the per-report dispatch from the tablet link
// to the exchange, the mouse simulator and the work mode; the distribution
// of the screen mapping; and the display-change handler.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/MapRect.h"
#include "pen/HookSysEvent.h"
#include "pen/MapFile.h"
#include "pen/Monitor.h"
#include "pen/SimMouse.h"
#include "platform/Platform.h"

namespace vd {

// What the pen path asks of the tablet link.
class TPenLink {
 public:
  virtual ~TPenLink() = default;
  // Sends the work-mode command (1 or 2) with the current mapping rectangle.
  virtual void SetWorkMode(uint8_t mode) = 0;
  // Keeps rect and re-sends the current work mode with it.
  virtual void SetMapRect(const TMapRect& rect) = 0;
};

class TVidedaDozavorMain {
 public:
  static constexpr uint16_t kPressureLimit = 2040;  // above it the pressure is full
  static constexpr uint16_t kFullPressure = 2048;
  static constexpr uint32_t kMaxPressureValue = 8192;

  // Uses the platform's desktop, input, system, clock, loop, shell and shared memory.
  explicit TVidedaDozavorMain(const TPlatform& platform);
  ~TVidedaDozavorMain();
  TVidedaDozavorMain(const TVidedaDozavorMain&) = delete;
  TVidedaDozavorMain& operator=(const TVidedaDozavorMain&) = delete;

  // Creates the pen path's workers in their order and distributes the mapping.
  void FormCreate();

  // OnPenData of the tablet link, once per pen report, on the thread that
  // delivers them. data holds the report after its id; bytes 5-6 are
  // rewritten with the smoothed, limited pressure.
  void DispatchPenData(uint8_t reportId, uint8_t* data, size_t size);
  // Main thread: hands the monitor list's mapping to its users.
  void DispatchMonitorParam();
  // Main thread: the display configuration changed (message 0x7E).
  void WMDisplayChange();

  // Workers; each may be absent, and each step that needs an absent one is skipped.
  std::unique_ptr<TMyMoniter> Moniter;
  std::unique_ptr<TSimMouse> SimMouse;
  std::unique_ptr<TMyHook> Hook;
  std::unique_ptr<TMapFile> MapFile;
  TPenLink* Link = nullptr;

  // Raised by the hook on the main thread, consumed by DispatchPenData.
  std::atomic<bool> ForegroundChanged{false};
  // Display pressure 0..8192 for the pressure test panel.
  std::atomic<uint32_t> PressureValue{0};
  std::atomic<bool> HandWritingActive{false};
  // Smoothed pressure of the previous report before the limit; touched only
  // by DispatchPenData.
  int32_t LastPressure = 0;
  // The "Normal Mouse Mode" choice (0/1) and the stored mapping index.
  std::atomic<int32_t> OnlyMouseMode{0};
  int32_t ScreenMapIndex = 0;

 private:
  // 0, 1 or 2 at random; a xorshift generator, cheap and allocation-free.
  uint32_t Jitter();

  TPlatform platform_;
  const bool oldSystem_;  // major version below 6
  uint32_t jitterState_;
};

}  // namespace vd
