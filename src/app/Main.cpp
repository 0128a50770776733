/*
 * The service's main window and the hub that wires its workers and routes every pen report.
 * FormCreate builds each worker only when its ports exist, then registers the message window,
 * loads language and settings, and connects the USB link, whose events call back into this object.
 * DispatchPenData smooths pressure, derives the display value and writes the packet to the shared
 * block. It also feeds the simulator and side bar, and re-targets clients after a foreground
 * change. DispatchMonitorParam copies the mapping from Moniter to the other workers and saves it.
 */
#include "app/Main.h"

#include "core/PenReport.h"
#include "platform/Clock.h"
#include "platform/System.h"

namespace vd {

// oldSystem_ marks major versions below 6. The jitter seed has bit 0 forced to 1 because an
// xorshift state of zero would stay zero.
TVidedaDozavorMain::TVidedaDozavorMain(const TPlatform& platform, TProgramWindows windows)
    : TForm(*platform.loop, "VidedaDozavorMain", pen::kMainWindowClass),
      tmrTrayIcon(*platform.loop, kTrayTickMs),
      tmrPressureLine(*platform.loop, 100),
      tmrApply(*platform.loop, kApplyFirstMs),
      platform_(platform),
      windows_(windows),
      oldSystem_(platform.system != nullptr && platform.system->MajorVersion() < 6),
      jitterState_(platform.clock != nullptr
                       ? static_cast<uint32_t>(platform.clock->QueryPerformanceCounter()) | 1u
                       : 1u),
      tmrDeferredRelease_(*platform.loop, kDeferredReleaseMs),
      tmrClearImage_(*platform.loop, kClearImageRestMs) {
  LayOut();
  WireDialogs();
}

// The pending deferred release is dropped, and ReleaseAll runs here at once instead.
TVidedaDozavorMain::~TVidedaDozavorMain() {
  // The collector before the area it draws on, and the pressure it reads.
  DrawAreaInk.reset();
  if (platform_.ink != nullptr) platform_.ink->LivePressure = nullptr;
  if (handle_ != 0) platform_.desktop->DestroyMessageWindow(handle_);
  tmrDeferredRelease_.SetEnabled(false);
  releasePending_ = false;
  ReleaseAll();
}

void TVidedaDozavorMain::FormCreate() {
  const TPlatform& p = platform_;
  // CreateDone turns true only once the USB link is wired, just before the first
  // DispatchMonitorParam; creating_ brackets the whole build.
  creating_ = true;
  FirstShow = true;
  InkUnavailable = false;
  CreateDone = false;
  // A worker whose ports are missing is left out, and its steps with it.
  if (p.desktop != nullptr) {
    Moniter = std::make_unique<TMyMoniter>(*p.desktop);
    if (p.input != nullptr) SimMouse = std::make_unique<TSimMouse>(*p.desktop, *p.input);
    // The window procedure calls into this object; the destructor destroys the window before
    // ReleaseAll.
    handle_ = p.desktop->CreateMessageWindow(
        pen::kMainWindowClass, pen::kMainWindowText,
        [this](uint32_t message, uint32_t wParam, uint32_t lParam) { WndProc(message, wParam, lParam); });
  }
  if (p.registry != nullptr && p.system != nullptr && p.shell != nullptr) {
    MyRegistry = std::make_unique<TMyRegistry>(*p.registry, *p.system, *p.shell, p.log);
  }
  if (p.system != nullptr && p.text != nullptr) {
    Language = std::make_unique<TLanguage>(*p.system, *p.text);
    ApplyLanguage(p.system->DefaultLanguageId());
  }
  if (p.desktop != nullptr) Hook = std::make_unique<TMyHook>(*p.desktop, ForegroundChanged);
  if (p.desktop != nullptr && p.clock != nullptr && p.input != nullptr && p.shell != nullptr &&
      p.system != nullptr) {
    // MapFile needs five ports. Without it, no packets reach clients and foreground re-targeting
    // is skipped.
    MapFile = std::make_unique<TMapFile>(p);
  }
  // The tablet moves the pointer itself; the simulator only computes.
  if (SimMouse) SimMouse->SimEnabled = false;
  if (Moniter) {
    Moniter->RefreshMonitorList();
    // Without a registry the map index is 0.
    Moniter->SetMapIndex(MyRegistry ? MyRegistry->ScreenMapIndex : 0);
  }
  chkOnlyMouse.SetChecked(MyRegistry && MyRegistry->OnlyMouseMode == 1);
  chkHandWritingRecognizer.SetChecked(MyRegistry && MyRegistry->EnableHandWritingRecognizer == 1);
  ConnectSideBar();
  if (oldSystem_) chkOnlyMouse.Hide();
  HandWritingActive = false;
  // Ink strokes carry the pen's pressure as the dispatcher last left it.
  if (p.ink != nullptr) p.ink->LivePressure = [this] { return PenPressure(); };
  UsbComm = std::make_unique<TUsbComm>(p);
  // The handle is 0 when there is no desktop port.
  UsbComm->WindowHandle = handle_;
  UsbComm->SetOnConnectChange(
      TUsbComm::TConnectChangeEvent::Of<&TVidedaDozavorMain::TabletConnectChanged>(this));
  UsbComm->SetOnPenData(TUsbComm::TPenDataEvent::Of<&TVidedaDozavorMain::DispatchPenData>(this));
  SavedMode = UsbComm->WorkMode;
  CreateDone = true;
  // Pushes the mapping to the workers created above, and saves it to the registry.
  DispatchMonitorParam();
  creating_ = false;
}

// One xorshift32 step. The result, 0..2, is added to four times the pressure, so the readout
// wobbles by up to 2.
uint32_t TVidedaDozavorMain::Jitter() {
  jitterState_ ^= jitterState_ << 13;
  jitterState_ ^= jitterState_ >> 17;
  jitterState_ ^= jitterState_ << 5;
  return jitterState_ % 3;
}

void TVidedaDozavorMain::DispatchPenData(uint8_t, uint8_t* data, uint16_t size) {
  auto report = TPenReport::From(data, size);
  if (!report) return;

  // Example: last 300, new 600 gives (600 + 600) / 3 = 400. A report with pressure 0 stores 0, so
  // the next nonzero pressure is taken as it is.
  int32_t p = report->Pressure();
  // Smoothing; a report without pressure starts the next stroke afresh.
  if (LastPressure > 0 && p > 0) p = (2 * LastPressure + p) / 3;
  LastPressure = p;
  if (p > kPressureLimit) p = kFullPressure;
  // Example: pressure 100 gives 400 plus 0..2, then the value is capped at kMaxPressureValue.
  uint32_t value = p < 1 ? 0 : 4 * static_cast<uint32_t>(p) + Jitter();
  PressureValue = value > kMaxPressureValue ? kMaxPressureValue : value;
  report->SetPressure(static_cast<uint16_t>(p));

  // While handwriting is active, no packet reaches the shared block.
  if (MapFile && !HandWritingActive) MapFile->WritePenData(data);
  // On older systems the simulator is skipped, so the side bar does not follow the pen there.
  if (!oldSystem_ && SimMouse) {
    SimMouse->ProcessPenData(data);
    if (windows_.SideBar != nullptr) windows_.SideBar->ShowAtPen(SimMouse->X, SimMouse->Y);
  }

  // Re-targeting waits for a report in which the pen hovers. During handwriting the change is
  // dropped, not kept for later.
  if (report->Hovering() && ForegroundChanged) {
    if (HandWritingActive) {
      ForegroundChanged = false;
    } else if (MapFile) {
      // Cleared first: a change racing with the re-targeting raises it again.
      ForegroundChanged = false;
      MapFile->UpdateForegroundTarget();
      // Outside mouse-only mode, the tablet gets work mode 2 when the new target is a pen client,
      // else mode 1.
      if (!OnlyMouseMode() && UsbComm) UsbComm->SetWorkMode(MapFile->PenClientActive ? 2 : 1);
    }
  }
}

// The simulator, the shared block and the USB link all take the same map rect; the registry is
// saved on every call, including the one at the end of FormCreate.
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
  if (UsbComm) {
    const TMapRect r = Moniter->GetMapRect();
    UsbComm->SetMapRect(r.Top, r.Left, r.Width, r.Height);
  }
  if (MyRegistry) {
    MyRegistry->ScreenMapIndex = Moniter->MapIndex;
    MyRegistry->Save();
  }
  SideBarWorkArea();
}

// Moniter refreshes its view of the displays before the mapping is handed out again.
void TVidedaDozavorMain::WMDisplayChange() {
  if (Moniter) Moniter->DisplayChanged();
  DispatchMonitorParam();
}

}  // namespace vd
