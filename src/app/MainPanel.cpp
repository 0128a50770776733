// The settings controls of the panel: what each control does, when its change
// is applied (tmrApply a moment later, or the close button), and what reaches
// the registry, the tablet and the tablet's memory.
//
//   setting            applied at          registry   tablet now      tablet memory
//   mapping            apply / close       yes        work-mode rect  no
//   Normal Mouse Mode  apply / close       yes        on hiding       no
//   handwriting        apply / close       yes        no              no
//   key, trim          apply / close       no         command 4       close only
//
// What an apply sent and the close button did not store is taken back at
// the program's end (ReleaseAll restores the link's saved copy).

#include <string>

#include "app/Main.h"
#include "app/TextLines.h"
#include "core/FileStore.h"
#include "keys/KeyList.h"
#include "platform/Log.h"
#include "platform/Shell.h"
#include "platform/System.h"

namespace vd {

const char* const TVidedaDozavorMain::kDefaultWebsite = VD_DEFAULT_WEBSITE;

namespace {

// The link's modifier bits of the self-define key.
constexpr uint8_t kLinkCtrl = 1, kLinkShift = 2, kLinkAlt = 4;
constexpr uint8_t kLinkModifierMask = kLinkCtrl | kLinkShift | kLinkAlt;
constexpr uint8_t kDefaultKeyUsage = 29;  // z
constexpr char kDefaultKey[] = "Z";       // the field shows it in lower case
// The letter table marks usages without a letter of their own with this.
constexpr char kNoLetter = '~';
// A trim of 0xFFFF is memory that was never written.
constexpr int16_t kUnwrittenTrim = -1;
constexpr char kWebsiteFile[] = "website.txt";

}  // namespace

void TVidedaDozavorMain::ApplyWhenChanged(const TCheckBox& box, int32_t stored) {
  if (box.Checked() != (stored == 1)) tmrApply.Restart();
}

void TVidedaDozavorMain::ScreenMappingChange() { tmrApply.Restart(); }

void TVidedaDozavorMain::chkOnlyMouseClick() {
  if (MyRegistry) ApplyWhenChanged(chkOnlyMouse, MyRegistry->OnlyMouseMode);
}

void TVidedaDozavorMain::chkHandWritingRecognizerClick() {
  if (MyRegistry) ApplyWhenChanged(chkHandWritingRecognizer, MyRegistry->EnableHandWritingRecognizer);
}

void TVidedaDozavorMain::trckbr1Change() {
  lblTracjBarPosition.SetCaption(std::to_string(trckbr1.Position() * kTrimLabelFactor));
  tmrApply.SetEnabled(false);
  tmrApply.SetInterval(kApplyTrackBarMs);
  tmrApply.SetEnabled(true);
}

void TVidedaDozavorMain::btnResetPressureClick() { trckbr1.SetPosition(0); }

void TVidedaDozavorMain::btnResetKeyClick() {
  edt1.SetText(kDefaultKey);
  chk1.SetChecked(true);
  chk2.SetChecked(false);
  chk3.SetChecked(false);
}

void TVidedaDozavorMain::tmrApplyTimer() {
  tmrApply.SetEnabled(false);
  tmrApply.SetInterval(kApplyLaterMs);
  btnApplyClick();
}

void TVidedaDozavorMain::ApplyHandWriting() {
  if (MyRegistry) MyRegistry->EnableHandWritingRecognizer = chkHandWritingRecognizer.Checked() ? 1 : 0;
}

void TVidedaDozavorMain::ApplyMapping() {
  if (Moniter) Moniter->SetMapIndex(ScreenMapping.ItemIndex());
  DispatchMonitorParam();
}

void TVidedaDozavorMain::btnApplyClick() {
  ApplyHandWriting();
  // While the panel is open the tablet stays in mode 1 (the pressure can be
  // tried); the mode of the new choice goes on when the panel hides.
  if (MyRegistry) {
    if (chkOnlyMouse.Checked() && MyRegistry->OnlyMouseMode == 0) {
      SetOnlyMouseMode(1);
      SavedMode = 2;
    } else if (!chkOnlyMouse.Checked() && MyRegistry->OnlyMouseMode == 1) {
      SetOnlyMouseMode(0);
      SavedMode = 1;
      SetWorkMode(1);
    }
  }
  ApplyMapping();
  ApplyKeyAndPressure();
  btnClearImageClick();
}

void TVidedaDozavorMain::ApplyKeyAndPressure() {
  if (!UsbComm) return;
  TUsbComm& link = *UsbComm;
  bool changed = false;
  const auto trim = static_cast<int16_t>(trckbr1.Position());
  if (trim != LastPressureTrim) {
    LastPressureTrim = trim;
    link.PressureTrim = trim;
    changed = true;
  }
  const uint8_t modifiers =
      (chk1.Checked() ? kLinkCtrl : 0) | (chk2.Checked() ? kLinkAlt : 0) | (chk3.Checked() ? kLinkShift : 0);
  if (modifiers != link.KeyModifiers) {
    link.KeyModifiers = modifiers;
    changed = true;
  }
  // The table's placeholder is no letter: a typed "~" leaves the key as it is.
  const std::string& letter = edt1.Text();
  if (letter.size() == 1 && letter[0] != kNoLetter) {
    const size_t usage = KeyChars.find(letter[0]);
    if (usage != std::string_view::npos && usage != link.KeyUsage) {
      link.KeyUsage = static_cast<uint8_t>(usage);
      changed = true;
    }
  }
  if (changed) link.SendSettings();
}

void TVidedaDozavorMain::LoadPanelFromDevice() {
  if (!UsbComm) return;
  TUsbComm& link = *UsbComm;
  if (link.KeyUsage >= KeyChars.size() || link.KeyModifiers > kLinkModifierMask) {
    // Values no letter stands for: the panel offers the default and leaves
    // the link alone.
    btnResetKeyClick();
  } else {
    edt1.SetText(std::string(1, KeyChars[link.KeyUsage]));
    if (KeyChars[link.KeyUsage] == kNoLetter) {
      link.KeyUsage = kDefaultKeyUsage;
      link.KeyModifiers = kLinkCtrl;
      link.SendSettings();
      edt1.SetText(kDefaultKey);
    }
    chk1.SetChecked((link.KeyModifiers & kLinkCtrl) != 0);
    chk3.SetChecked((link.KeyModifiers & kLinkShift) != 0);
    chk2.SetChecked((link.KeyModifiers & kLinkAlt) != 0);
  }
  const int16_t trim = link.PressureTrim == kUnwrittenTrim ? 0 : link.PressureTrim;
  LastPressureTrim = trim;
  // A trim the bar does not reach is clamped, and the next apply sends the clamped value.
  trckbr1.SetPosition(trim);
}

void TVidedaDozavorMain::CloseBtnClick() {
  // Everything the timer would apply is applied here.
  tmrApply.SetEnabled(false);
  if (Visible()) Hide();
  ApplyHandWriting();
  if (MyRegistry) {
    if (chkOnlyMouse.Checked() && MyRegistry->OnlyMouseMode == 0) {
      SetOnlyMouseMode(1);
      SetWorkMode(2);
    } else if (!chkOnlyMouse.Checked() && MyRegistry->OnlyMouseMode == 1) {
      SetOnlyMouseMode(0);
      SetWorkMode(1);
    }
  }
  btnClearImageClick();
  ApplyMapping();
  ApplyKeyAndPressure();
  if (UsbComm) UsbComm->StoreSettings();
}

void TVidedaDozavorMain::btnInternetClick() {
  std::string address = kDefaultWebsite;
  if (platform_.system != nullptr && platform_.text != nullptr) {
    if (const auto file = ReadWholeFile(platform_.system->ProgramFolder() + "/" + kWebsiteFile)) {
      const std::vector<std::string> lines = TextFileLines(*file, *platform_.text);
      if (!lines.empty()) address = lines.front();
    }
  }
  if (platform_.shell == nullptr || platform_.shell->OpenAddress(address)) return;
  // Not the user's concern at this moment: the page simply does not open.
  if (platform_.log != nullptr) platform_.log->Write("the desktop did not open \"" + address + "\"");
}

}  // namespace vd
