// The main window's modal windows: the key-setting window of the connected
// model and the rotation window. While one is open the panel is hidden and
// remembers it as OpenDialog: the tray's Show brings it forward, and losing
// the tablet closes it without a commit.

#include "app/Main.h"

namespace vd {

void TVidedaDozavorMain::WireDialogs() {
  btnSetKeys.OnClick = [this] { btnSetKeysClick(); };
  btnRotation.OnClick = [this] { btnRotationClick(); };
  for (TSetKeys* window : {windows_.SetKeysR703, windows_.SetKeysR701}) {
    if (window == nullptr) continue;
    window->OnLanguageTexts = [this] {
      if (!Language) return TSetKeysTexts{};
      return TSetKeysTexts{Language->AllCaption.KeyNumberText, Language->AllCaption.DefaultKeyText};
    };
  }
  if (windows_.SetRotate != nullptr) {
    windows_.SetRotate->OnLanguageTexts = [this] {
      if (!Language) return TSetRotateTexts{};
      const TAllCaption& t = Language->AllCaption;
      return TSetRotateTexts{t.RotateDirectionText, t.AndroidVersionText, t.AutoRotateText,
                             t.CurrentAngleText, t.AngleText};
    };
  }
}

void TVidedaDozavorMain::btnSetKeysClick() {
  if (!UsbComm || OpenDialog != nullptr) return;
  const std::string& model = UsbComm->ModelName;
  TSetKeys* window = model == "R703"   ? windows_.SetKeysR703
                     : model == "R701" ? windows_.SetKeysR701
                                       : nullptr;
  if (window == nullptr) return;
  Hide();
  window->SetKeyData(UsbComm->KeyDefinitionTable());
  OpenDialog = window;
  const int result = window->ShowModal();
  // The program ends (the loop was told to quit, or the workers are gone):
  // no panel any more.
  if (window->ModalEndedByQuit() || !UsbComm) {
    OpenDialog = nullptr;
    return;
  }
  if (result == kMrOk) UsbComm->SaveKeyDefinitions();
  Show();
  OpenDialog = nullptr;
}

void TVidedaDozavorMain::btnRotationClick() {
  if (windows_.SetRotate == nullptr || OpenDialog != nullptr) return;
  TSetRotate& window = *windows_.SetRotate;
  window.MainWindow = handle_;
  window.Rotation = UsbComm ? UsbComm->Rotation : 0;
  Hide();
  OpenDialog = &window;
  window.ShowModal();
  if (window.ModalEndedByQuit() || !UsbComm) {
    OpenDialog = nullptr;
    return;
  }
  Show();
  OpenDialog = nullptr;
  UsbComm->Rotation = window.Rotation;
}

}  // namespace vd
