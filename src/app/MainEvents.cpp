// The main window's handlers: the tablet's arrival and loss, the panel
// shown and hidden, the tray icon and its menu, the window messages and the
// shutdown.

#include <charconv>
#include <optional>

#include "app/Main.h"
#include "keys/KeyModels.h"
#include "platform/EventLoop.h"
#include "platform/Shell.h"

namespace vd {

namespace {

// The firmware version text as a decimal number; nothing when it is not one
// (the tablet reports its version in hexadecimal digits, which may hold A-F).
std::optional<int> DecimalOf(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

void TVidedaDozavorMain::TabletConnectChanged(bool connected) {
  if (connected) {
    RzTrayIcon.SetImageIndex(0);
    pnlFound.SetFontColor(kClBlack);
    pnlFound.SetCaption(FoundText);
    pnlFound.SetColor(kFoundColor);
    if (!UsbComm) return;
    const std::string& model = UsbComm->ModelName;
    lblVer.SetCaption(std::string(kSoftwareVersion) + "  HVer: " + UsbComm->FirmwareVersion + " " + model);
    UsbComm->SendCommand5();
    btnSetKeys.SetVisible(FindKeyModel(model) != nullptr);
    const std::optional<int> firmware = DecimalOf(UsbComm->FirmwareVersion);
    btnRotation.SetVisible(firmware && *firmware >= kFirmwareWithRotation);
    SetWorkMode(OnlyMouseMode() ? 2 : 1);
    return;
  }
  if (OpenDialog != nullptr) OpenDialog->Close();
  RzTrayIcon.SetImageIndex(1);
  pnlFound.SetFontColor(kClRed);
  pnlFound.SetCaption(NotFoundText);
  pnlFound.SetColor(kNotFoundColor);
  btnSetKeys.Hide();
  btnRotation.Hide();
  lblVer.SetCaption(kSoftwareVersion);
}

void TVidedaDozavorMain::SetHandWritingActive(bool active) {
  HandWritingActive = active;
  if (!UsbComm) return;
  if (active) {
    SavedMode = UsbComm->WorkMode;
    if (SavedMode != 1) SetWorkMode(1);
  } else if (UsbComm->WorkMode != SavedMode) {
    SetWorkMode(SavedMode);
  }
}

void TVidedaDozavorMain::MenuShowClick() {
  if (!CreateDone) return;
  if (Moniter) {
    ScreenMapping.SetItems(Moniter->Items);
    ScreenMapping.SetItemIndex(Moniter->MapIndex);
    if (SimMouse) SimMouse->MapIndex = Moniter->MapIndex;
  }
  if (OpenDialog != nullptr) {
    OpenDialog->Show();
    OpenDialog->BringToFront();
  } else if (!Visible()) {
    Show();
  }
}

void TVidedaDozavorMain::FormShow() {
  OpenDialog = nullptr;
  if (UsbComm) {
    SavedMode = UsbComm->WorkMode;
    // The panel runs the tablet in mode 1, so that the pressure can be tried.
    if (SavedMode != 1) SetWorkMode(1);
  }
  if (FirstShow) {
    FirstShow = false;
    SetupTestInk();
  }
  if (Moniter) {
    const TScreenRect area = Moniter->GetMapArea();
    const int left = area.Left + (area.Width - Width()) / 2;
    const int top = area.Top + (area.Height - Height()) / 2;
    if (left != Left() || top != Top()) SetBounds(left, top, Width(), Height());
  }
  SideBarPanelShown();
  if (UsbComm) UsbComm->SendCommand5();
  LoadPanelFromDevice();
  tmrPressureLine.SetEnabled(true);
  Drawing = false;
  ScreenMapping.SetEnabled(platform_.desktop != nullptr && platform_.desktop->MonitorCount() > 1);
  chkOnlyMouse.SetChecked(OnlyMouseMode());
}

void TVidedaDozavorMain::FormHide() {
  if (UsbComm && UsbComm->WorkMode != SavedMode) SetWorkMode(SavedMode);
  SideBarPanelHidden();
  tmrPressureLine.SetEnabled(false);
  imgDraw.ClearPicture();
}

void TVidedaDozavorMain::tmrTrayIconTimer() {
  SideBarTrayTick();
  tmrTrayIcon.SetEnabled(false);
  if (RzTrayIcon.Enabled()) return;
  tmrTrayIcon.SetEnabled(true);
  // A desktop without a notification area refuses at once; the next tick tries again.
  RzTrayIcon.SetEnabled(true);
}

void TVidedaDozavorMain::MenuStopserviceClick() {
  Hide();
  if (platform_.shell == nullptr) return;
  const TAllCaption texts = Language ? Language->AllCaption : TAllCaption{};
  const Shell::BoxResult answer = platform_.shell->MessageBox(
      texts.ExitQuestionText, texts.ExitTitleText, Shell::BoxButtons::OkCancel, Shell::BoxIcon::Warning);
  if (answer == Shell::BoxResult::Cancel) return;
  // The release runs when the window is destroyed at the loop's end.
  platform_.loop->Quit();
}

void TVidedaDozavorMain::pnlMainMouseDown(TMouseButton button, int, int) {
  if (button == TMouseButton::Left) BeginMove();
}

void TVidedaDozavorMain::WndProc(uint32_t message, uint32_t wParam, uint32_t lParam) {
  switch (message) {
    case MainMessages::ExternalByte:
      if (UsbComm) {
        UsbComm->ExternalByte = static_cast<uint8_t>(wParam);
        UsbComm->SendCommand6(true);
      }
      return;
    case MainMessages::Rotation:
      if (UsbComm) {
        const auto rotation = static_cast<uint8_t>(wParam);
        UsbComm->Rotation = rotation > 3 ? 0 : rotation;
        UsbComm->StoreSettings();
      }
      return;
    case WindowMessages::DisplayChange:
      WMDisplayChange();
      return;
    default:
      break;
  }
  // The rest waits for the exchange, made late in the creation handler.
  if (!MapFile || MapFile->HandleClientMessage(message, wParam, lParam)) return;
  switch (message) {
    case MainMessages::Show:
      if (!RzTrayIcon.Enabled()) RzTrayIcon.SetEnabled(true);
      MenuShowClick();
      return;
    case MainMessages::Close:
    case MainMessages::Destroy:
    case MainMessages::QueryEndSession:
      EndMessage();
      return;
    default:
      return;
  }
}

uint32_t TVidedaDozavorMain::EndMessage() {
  ReleaseAll();
  platform_.loop->Quit();
  return 1;  // the session may end
}

void TVidedaDozavorMain::ReleaseAll() {
  // Asked for from a message handled while the creation handler or the link
  // waits with the loop running: the workers are in use further up the stack.
  // The same for a registry error box open in a save (its loop runs the
  // messages), and an end asked for again while this release shows one is
  // left to the release already running.
  if (releasing_) return;
  if (creating_ || (UsbComm && UsbComm->Waiting()) || (MyRegistry && MyRegistry->Busy())) {
    releasePending_ = true;
    tmrDeferredRelease_.SetEnabled(true);
    return;
  }
  releasing_ = true;
  releasePending_ = false;
  tmrDeferredRelease_.SetEnabled(false);
  // An open key-setting window must not write into the table that goes now.
  if (OpenDialog != nullptr) OpenDialog->Close();
  if (UsbComm) {
    UsbComm->RestoreSettings();
    UsbComm->ReleaseDevice();
  }
  if (MyRegistry) {
    if (Moniter) MyRegistry->ScreenMapIndex = Moniter->MapIndex;
    SetOnlyMouseMode(chkOnlyMouse.Checked() ? 1 : 0);
    MyRegistry.reset();
  }
  MapFile.reset();
  UsbComm.reset();
  Hook.reset();
  SimMouse.reset();
  Moniter.reset();
  releasing_ = false;
}

void TVidedaDozavorMain::tmrDeferredReleaseTimer() {
  if (releasePending_) ReleaseAll();
}

}  // namespace vd
