#pragma once
// The main window: the control panel (hidden most of the time), the tray
// icon with its menu, the owner of every worker, the target of the
// program's window messages, and the shutdown. Its pen path (DispatchPenData
// and the distribution of the screen mapping) lives in Main.cpp, its layout
// and texts in MainLayout.cpp, its handlers in MainEvents.cpp, the settings
// controls of the panel in MainPanel.cpp, and the pressure test (readout and
// draw area) in MainPressure.cpp.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "VidedaDozavorPen.h"
#include "app/Language.h"
#include "app/MyRegistry.h"
#include "device/UsbComm.h"
#include "handwriting/FormSideBar.h"
#include "handwriting/FormWrite.h"
#include "keys/SetKeys.h"
#include "pen/FrmSetRotation.h"
#include "pen/HookSysEvent.h"
#include "pen/MapFile.h"
#include "pen/Monitor.h"
#include "pen/SimMouse.h"
#include "platform/Desktop.h"
#include "platform/Ink.h"
#include "platform/Platform.h"
#include "platform/Timer.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"
#include "widgets/FlatButton.h"
#include "widgets/Form.h"
#include "widgets/HeartMachine.h"
#include "widgets/Image.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/TrackBar.h"
#include "widgets/TrayIcon.h"

namespace vd {

// How other processes find the main window and what they may send it: the
// public client header says it once.
namespace MainMessages {
constexpr uint32_t Show = pen::kShowPanelMessage;
constexpr uint32_t ExternalByte = pen::kExternalByteMessage;
constexpr uint32_t Rotation = pen::kRotationMessage;
constexpr uint32_t Close = 16;            // WM_CLOSE
constexpr uint32_t Destroy = 2;           // WM_DESTROY
constexpr uint32_t QueryEndSession = 17;  // WM_QUERYENDSESSION
}  // namespace MainMessages

// The other windows of the program, created before the main window; each
// may be absent.
struct TProgramWindows {
  TFormSideBar* SideBar = nullptr;
  TSetKeys* SetKeysR703 = nullptr;
  TSetKeys* SetKeysR701 = nullptr;
  TSetRotate* SetRotate = nullptr;
  TFormWrite* FormWrite = nullptr;
};

class TVidedaDozavorMain : public TForm {
 public:
  static constexpr uint16_t kPressureLimit = 2040;  // above it the pressure is full
  static constexpr uint16_t kFullPressure = 2048;
  static constexpr uint32_t kMaxPressureValue = 8192;
  static constexpr uint32_t kTrayTickMs = 5000;
  static constexpr TColor kPanelColor = 15454649;
  static constexpr TColor kFoundColor = 13434828;
  static constexpr TColor kNotFoundColor = 15793151;
  static constexpr const char* kSoftwareVersion = "SVer: 3.5.3.1015";
  static constexpr int kFirmwareWithRotation = 1806;
  // While the link waits with the loop running, a shutdown asked for meanwhile
  // is looked at again this often.
  static constexpr uint32_t kDeferredReleaseMs = 50;
  // The delayed apply: 400 ms for the first change after the start, 500 ms
  // after a move of the track bar, 1000 ms once the timer has fired.
  static constexpr uint32_t kApplyFirstMs = 400;
  static constexpr uint32_t kApplyTrackBarMs = 500;
  static constexpr uint32_t kApplyLaterMs = 1000;
  // The track bar's label shows the trim in these steps.
  static constexpr int kTrimLabelFactor = 5;
  // How long btnClearImage rests after a click.
  static constexpr uint32_t kClearImageRestMs = 1000;

  // Uses the platform's desktop, input, system, clock, loop, shell, shared
  // memory, registry, text and HID bus; the loop must be there.
  explicit TVidedaDozavorMain(const TPlatform& platform, TProgramWindows windows = {});
  ~TVidedaDozavorMain() override;

  // The creation handler: the workers in their order, the language, the
  // tablet link (which reports an attached tablet at once), the mapping.
  void FormCreate();

  // OnPenData of the tablet link, once per pen report, on the thread that
  // delivers them. data holds the report after its id; bytes 5-6 are
  // rewritten with the smoothed, limited pressure.
  void DispatchPenData(uint8_t reportId, uint8_t* data, uint16_t size);
  // Main thread: hands the monitor list's mapping to its users.
  void DispatchMonitorParam();
  // Main thread: the display configuration changed (message 0x7E).
  void WMDisplayChange();

  // The tablet link's OnConnectChange.
  void TabletConnectChanged(bool connected);
  // The side bar's OnWritingChange.
  void SetHandWritingActive(bool active);
  // Puts the language's texts on the controls, the tray and the monitor list.
  void ApplyLanguage(uint16_t languageId);
  // The user picked a language in the list.
  void CBLanguageChange();

  // The Show action: tray double click, the menu's "Show", message 1124.
  void MenuShowClick();
  // "Stop service": asks, then ends the message loop unless cancelled.
  void MenuStopserviceClick();
  void tmrTrayIconTimer();
  void FormShow();
  void FormHide();

  // The settings controls. Changes are applied by tmrApply a moment later,
  // and by the close button, which also stores the tablet's settings.
  void ScreenMappingChange();
  void chkOnlyMouseClick();
  void chkHandWritingRecognizerClick();
  void trckbr1Change();
  void btnResetPressureClick();
  // The default key, z with Ctrl, into the controls; sent at the next apply.
  void btnResetKeyClick();
  void tmrApplyTimer();
  // Applies every control while the panel is open (run by tmrApply only).
  void btnApplyClick();
  // The key, its modifiers and the pressure trim to the tablet link, sent
  // when any of them changed; nothing is stored in the tablet's memory.
  void ApplyKeyAndPressure();
  // The link's key, modifiers and trim into the controls.
  void LoadPanelFromDevice();
  // Hides the panel, applies every control and stores the tablet's settings.
  void CloseBtnClick();
  // Opens the first line of website.txt beside the program, else the built-in address.
  void btnInternetClick();
  // What "Online" opens when website.txt gives no address: set when the program is built.
  static const char* const kDefaultWebsite;
  void CloseBtnDrawFace(TCanvas& canvas, int w, int h, bool hot, bool down);

  // The pressure test. The first showing of the panel chooses how the draw
  // area draws: with ink where the desktop has it, else with the mouse.
  void SetupTestInk();
  // Every 100 ms while the panel is shown: the pressure to the trace, the bar and the number.
  void tmrPressureLineTimer();
  void imgDrawMouseDown(TMouseButton button, int x, int y);
  void imgDrawMouseMove(int x, int y);
  void imgDrawMouseUp(TMouseButton button, int x, int y);
  // Clears the draw area; the button rests disabled for a second after.
  void btnClearImageClick();
  // The pen's pressure now (0..2048): PressureValue is four times it plus a
  // jitter below four, capped at 8192 = 4 x 2048, so a quarter of it is exact.
  uint16_t PenPressure() const { return static_cast<uint16_t>(PressureValue / 4); }
  void pnlMainMouseDown(TMouseButton button, int x, int y);
  // The connected model's key-setting window and the rotation window, each
  // run modally with the panel hidden.
  void btnSetKeysClick();
  void btnRotationClick();

  // A message to the main window, on the main thread.
  void WndProc(uint32_t message, uint32_t wParam, uint32_t lParam);
  // WM_CLOSE, WM_DESTROY, WM_QUERYENDSESSION: the shutdown, then the loop
  // ends. Returns the answer to the session's question.
  uint32_t EndMessage();
  // Restores the tablet's unsaved settings, releases it, writes the registry
  // values and frees the workers; each once. Asked for while the creation
  // handler or the link waits with the loop running, it runs as soon as the
  // wait is over.
  void ReleaseAll();
  bool ReleasePending() const { return releasePending_; }

  WindowHandle Handle() const { return handle_; }

  // Workers; each may be absent, and each step that needs an absent one is skipped.
  std::unique_ptr<TMyMoniter> Moniter;
  std::unique_ptr<TSimMouse> SimMouse;
  std::unique_ptr<TMyRegistry> MyRegistry;
  std::unique_ptr<TMyHook> Hook;
  std::unique_ptr<TMapFile> MapFile;
  std::unique_ptr<TUsbComm> UsbComm;
  std::unique_ptr<TLanguage> Language;

  // Raised by the hook on the main thread, consumed by DispatchPenData.
  std::atomic<bool> ForegroundChanged{false};
  // Display pressure 0..8192 for the pressure test panel.
  std::atomic<uint32_t> PressureValue{0};
  std::atomic<bool> HandWritingActive{false};
  // Smoothed pressure of the previous report before the limit; touched only
  // by DispatchPenData.
  int32_t LastPressure = 0;

  TForm* OpenDialog = nullptr;  // the modal key-setting or rotation window now open
  std::string FoundText = "Tablet Found on USB port";
  std::string NotFoundText = "No Tablet Device Found";
  int16_t LastPressureTrim = 0;
  uint8_t SavedMode = 1;
  bool CreateDone = false;
  bool FirstShow = true;
  bool InkUnavailable = false;
  // The draw area's ink; none with mouse drawing.
  std::unique_ptr<InkCollector> DrawAreaInk;
  // A mouse button is down on imgDraw.
  bool Drawing = false;

  // ---- Controls, in the order they lie on top of each other.
  TPanel pnlMain{this, "pnlMain"};
  TLabel lblVer{&pnlMain, "lblVer"};
  TFlatButton CloseBtn{&pnlMain, "CloseBtn"};
  TPanel pnlFound{&pnlMain, "pnlFound"};
  TLabel lblScreenMapping{&pnlMain, "lblScreenMapping"};
  TComboBox ScreenMapping{&pnlMain, "ScreenMapping"};
  TCheckBox chkOnlyMouse{&pnlMain, "chkOnlyMouse"};
  TCheckBox chkHandWritingRecognizer{&pnlMain, "chkHandWritingRecognizer"};
  TPanel pnl1{&pnlMain, "pnl1"};
  THeartMachine PressureLine{&pnl1, "PressureLine"};
  TProgressBar pbPressure{&pnl1, "pbPressure"};
  TLabel lbl1{&pnl1, "lbl1"};
  TLabel lbl2{&pnl1, "lbl2"};
  TLabel lblPressure{&pnl1, "lblPressure"};
  TImage img1{&pnlMain, "img1"};
  TLabel lblSelfDefineKey{&pnlMain, "lblSelfDefineKey"};
  TEdit edt1{&pnlMain, "edt1"};
  TLabel lbl7{&pnlMain, "lbl7"};
  TCheckBox chk1{&pnlMain, "chk1"};
  TCheckBox chk2{&pnlMain, "chk2"};
  TCheckBox chk3{&pnlMain, "chk3"};
  TLabel lblPressureFirmSoft{&pnlMain, "lblPressureFirmSoft"};
  TLabel lblTracjBarPosition{&pnlMain, "lblTracjBarPosition"};
  TLabel lblFirm{&pnlMain, "lblFirm"};
  TTrackBar trckbr1{&pnlMain, "trckbr1"};
  TLabel lblSoft{&pnlMain, "lblSoft"};
  TImage imgdefaultBtn1{&pnlMain, "imgdefaultBtn1"};
  TImage imgDefaultBtn{&pnlMain, "imgDefaultBtn"};
  TFlatButton btnResetKey{&pnlMain, "btnResetKey"};
  TFlatButton btnResetPressure{&pnlMain, "btnResetPressure"};
  TPanel pnlDrawArea{&pnlMain, "pnlDrawArea"};
  TImage imgDraw{&pnlDrawArea, "imgDraw"};
  TFlatButton btnClearImage{&pnlDrawArea, "btnClearImage"};
  TLabel lblDrawArea{&pnlDrawArea, "lblDrawArea"};
  TLabel lblNotice{&pnlDrawArea, "lblNotice"};
  TFlatButton btnInternet{&pnlMain, "btnInternet"};
  TFlatButton btnRotation{&pnlMain, "btnRotation"};
  TFlatButton btnSetKeys{&pnlMain, "btnSetKeys"};
  TComboBox CBLanguage{&pnlMain, "CBLanguage"};

  TPopupMenu PopupMenu1;
  TMenuItem MenuShow{PopupMenu1, "MenuShow", "&Show"};
  TMenuItem MenuStopservice{PopupMenu1, "MenuStopservice", "&Stop service"};
  TTrayIcon RzTrayIcon;

  TTimer tmrTrayIcon;
  TTimer tmrPressureLine;
  TTimer tmrApply;

 private:
  // The "Normal Mouse Mode" choice, read on the thread that delivers reports
  // while the main thread may set it: its writers store it atomically too.
  bool OnlyMouseMode() const {
    return MyRegistry &&
           std::atomic_ref<int32_t>(MyRegistry->OnlyMouseMode).load(std::memory_order_relaxed) == 1;
  }
  // 0, 1 or 2 at random; a xorshift generator, cheap and allocation-free.
  uint32_t Jitter();
  // The controls at their bounds with their initial texts and looks.
  void LayOut();
  // The buttons and language texts of the modal windows.
  void WireDialogs();
  void SetWorkMode(uint8_t mode) {
    if (UsbComm) UsbComm->SetWorkMode(mode);
  }
  void tmrDeferredReleaseTimer();
  // Restarts tmrApply when a box now differs from its stored value (0/1).
  void ApplyWhenChanged(const TCheckBox& box, int32_t stored);
  void SetOnlyMouseMode(int32_t value) {
    std::atomic_ref<int32_t>(MyRegistry->OnlyMouseMode).store(value, std::memory_order_relaxed);
  }
  void ApplyHandWriting();
  void ApplyMapping();
  // The side bar's part in creation, the mapping, the tray tick and the
  // panel's showing and hiding (MainHandwriting.cpp).
  void ConnectSideBar();
  void SideBarWorkArea();
  void SideBarTrayTick();
  void SideBarPanelShown();
  void SideBarPanelHidden();
  void LayOutPressureTest();
  // Hides the draw area's labels and clears it, on the first move over it.
  void FirstMoveOverDrawArea();
  // The mouse drawing wiped off.
  void ClearDrawing();
  // The ink wiped off; the button comes back a second later.
  void ClearInk();
  // No handwriting: its switch unchecked and hidden, and off in the registry.
  void DropHandWriting();

  TPlatform platform_;
  const TProgramWindows windows_;
  const bool oldSystem_;  // major version below 6
  uint32_t jitterState_;
  WindowHandle handle_ = 0;
  bool creating_ = false;  // inside FormCreate
  bool releasePending_ = false;
  bool releasing_ = false;  // inside ReleaseAll
  TTimer tmrDeferredRelease_;
  TTimer tmrClearImage_;          // gives btnClearImage back
  bool clearInkPending_ = false;  // the ink goes once the stroke in hand ends
};

}  // namespace vd
