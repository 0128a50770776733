#include "app/Main.h"

#include "core/PenReport.h"
#include "platform/Clock.h"
#include "platform/System.h"

namespace vd {

TVidedaDozavorMain::TVidedaDozavorMain(const TPlatform& platform)
    : platform_(platform),
      oldSystem_(platform.system != nullptr && platform.system->MajorVersion() < 6),
      jitterState_(platform.clock != nullptr
                       ? static_cast<uint32_t>(platform.clock->QueryPerformanceCounter()) | 1u
                       : 1u) {}

// The exchange writes the client table into the block before the others go.
TVidedaDozavorMain::~TVidedaDozavorMain() {
  MapFile.reset();
  Hook.reset();
  SimMouse.reset();
  Moniter.reset();
}

void TVidedaDozavorMain::FormCreate() {
  const TPlatform& p = platform_;
  // A worker whose ports are missing is left out, and its steps with it.
  if (p.desktop == nullptr) return;
  Moniter = std::make_unique<TMyMoniter>(*p.desktop);
  if (p.input != nullptr) {
    SimMouse = std::make_unique<TSimMouse>(*p.desktop, *p.input);
    // The tablet moves the pointer itself; the simulator only computes.
    SimMouse->SimEnabled = false;
  }
  Hook = std::make_unique<TMyHook>(*p.desktop, ForegroundChanged);
  if (p.clock != nullptr && p.loop != nullptr && p.input != nullptr && p.shell != nullptr &&
      p.system != nullptr) {
    MapFile = std::make_unique<TMapFile>(p);
  }
  Moniter->RefreshMonitorList();
  Moniter->SetMapIndex(ScreenMapIndex);
  HandWritingActive = false;
  DispatchMonitorParam();
}

uint32_t TVidedaDozavorMain::Jitter() {
  jitterState_ ^= jitterState_ << 13;
  jitterState_ ^= jitterState_ >> 17;
  jitterState_ ^= jitterState_ << 5;
  return jitterState_ % 3;
}

void TVidedaDozavorMain::DispatchPenData(uint8_t, uint8_t* data, size_t size) {
  auto report = TPenReport::From(data, size);
  if (!report) return;

  int32_t p = report->Pressure();
  // Smoothing; a report without pressure starts the next stroke afresh.
  if (LastPressure > 0 && p > 0) p = (2 * LastPressure + p) / 3;
  LastPressure = p;
  if (p > kPressureLimit) p = kFullPressure;
  uint32_t value = p < 1 ? 0 : 4 * static_cast<uint32_t>(p) + Jitter();
  PressureValue = value > kMaxPressureValue ? kMaxPressureValue : value;
  report->SetPressure(static_cast<uint16_t>(p));

  if (MapFile && !HandWritingActive) MapFile->WritePenData(data);
  if (!oldSystem_ && SimMouse) SimMouse->ProcessPenData(data);

  if (report->Hovering() && ForegroundChanged) {
    if (HandWritingActive) {
      ForegroundChanged = false;
    } else if (MapFile) {
      // Cleared first: a change racing with the re-targeting raises it again.
      ForegroundChanged = false;
      MapFile->UpdateForegroundTarget();
      if (OnlyMouseMode == 0 && Link != nullptr) Link->SetWorkMode(MapFile->PenClientActive ? 2 : 1);
    }
  }
}

void TVidedaDozavorMain::DispatchMonitorParam() {
  if (!Moniter) return;
  if (SimMouse) {
    SimMouse->PrimaryHeight = Moniter->PrimaryHeight;
    SimMouse->PrimaryWidth = Moniter->PrimaryWidth;
    SimMouse->MapIndex = Moniter->MapIndex;
  }
  if (MapFile) {
    MapFile->MapIndex = Moniter->MapIndex;
    MapFile->SetMapRect(Moniter->GetMapRect());
  }
  if (Link != nullptr) Link->SetMapRect(Moniter->GetMapRect());
  ScreenMapIndex = Moniter->MapIndex;
}

void TVidedaDozavorMain::WMDisplayChange() {
  if (Moniter) Moniter->DisplayChanged();
  DispatchMonitorParam();
}

}  // namespace vd
