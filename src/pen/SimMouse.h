#pragma once
// Turns a pen report into an absolute mouse position (0..65535 across the
// primary monitor; outside it on other monitors) and mouse-button edges, and
// injects them as one mouse event when SimEnabled.
// ProcessPenData runs on the thread that delivers pen reports; MapIndex and
// the primary size are set on the main thread by DispatchMonitorParam.

#include <atomic>
#include <cstdint>

#include "platform/Desktop.h"
#include "platform/Input.h"

namespace vd {

class TSimMouse {
 public:
  TSimMouse(Desktop& desktop, Input& input) : desktop_(desktop), input_(input) {}

  // data: at least bytes 0..4 of a pen report (status, X, Y).
  void ProcessPenData(const uint8_t* data);
  // 1/4096 of the mapped area -> absolute units, in place. False (values
  // unchanged) when there is nothing to map onto: the chosen monitor is gone
  // or the primary size is not known yet.
  bool ToAbsolute(int32_t& x, int32_t& y);
  static uint32_t ButtonEventFlags(uint8_t newStatus, uint8_t previousStatus);

  std::atomic<bool> SimEnabled{true};
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t LastStatus = 0;
  std::atomic<int32_t> MapIndex{0};
  std::atomic<int32_t> PrimaryHeight{0};
  std::atomic<int32_t> PrimaryWidth{0};

 private:
  Desktop& desktop_;
  Input& input_;
};

}  // namespace vd
