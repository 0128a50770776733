// The main window's controls at their bounds, with their placeholder texts
// and looks, the language's texts on them, and the close button's cross.

#include "app/Main.h"
#include "platform/System.h"
#include "widgets/Faces.h"

namespace vd {

namespace {

// The close button's colours.
constexpr TColor kCloseFace = 5326797, kCloseHot = 6313443, kCloseDown = 4407456, kCloseBorder = 10526880;
// The other flat buttons: light faces on the blue panel.
constexpr TColor kButtonFace = RgbColor(0xF6, 0xF6, 0xF6), kButtonHot = RgbColor(0xE4, 0xEE, 0xF8),
                 kButtonDown = RgbColor(0xC8, 0xD8, 0xEA), kButtonBorder = 10526880;

// Sets the bounds, and the caption only when one is given, so an empty caption leaves the
// control's current text as it is.
void Place(TControl& c, int left, int top, int width, int height, const std::string& caption = {}) {
  c.SetBounds(left, top, width, height);
  if (!caption.empty()) c.SetCaption(caption);
}

// A picture of the program's data folder.
std::string ProgramFile(const TPlatform& platform, const char* name) {
  // Without the platform's system service the folder is empty and the path becomes "/" followed by
  // the name.
  const std::string folder = platform.system != nullptr ? platform.system->ProgramFolder() : std::string();
  return folder + "/" + name;
}

// The shared light look for the flat buttons; the close button gets its own colours in LayOut
// instead.
void LookOf(TFlatButton& b) {
  b.SetColor(kButtonFace);
  b.SetHotColor(kButtonHot);
  b.SetDownColor(kButtonDown);
  b.SetBorderColor(kButtonBorder);
}

}  // namespace

void TVidedaDozavorMain::LayOut() {
  // The form and pnlMain have the same 805 x 498 bounds, so the panel covers the whole window and
  // carries its colour and its drag.
  SetBounds(0, 0, 805, 498);
  // The window text that finds this window is its message window's; the
  // panel shows the program's title to the window manager.
  SetCaption("VidedaDozavor");
  SetStayOnTop(true);
  SetFontName("MS Shell Dlg 2");
  Place(pnlMain, 0, 0, 805, 498);
  pnlMain.SetColor(kPanelColor);
  // A left press on the bare panel starts a window move through pnlMainMouseDown, which lets the
  // window be dragged.
  pnlMain.OnMouseDown = [this](TMouseButton b, int x, int y) { pnlMainMouseDown(b, x, y); };

  Place(lblVer, 8, 5, 54, 16, "Ver: 3.5.1");
  Place(CloseBtn, 764, 3, 38, 38);
  CloseBtn.SetRounded(true);
  CloseBtn.SetColor(kCloseFace);
  CloseBtn.SetHotColor(kCloseHot);
  CloseBtn.SetDownColor(kCloseDown);
  CloseBtn.SetBorderColor(kCloseBorder);
  // The cross is drawn by CloseBtnDrawFace over the colours set above.
  CloseBtn.OnDrawFace = [this](TCanvas& c, int w, int h, bool hot, bool down) {
    CloseBtnDrawFace(c, w, h, hot, down);
  };
  CloseBtn.OnClick = [this] { CloseBtnClick(); };
  Place(pnlFound, 16, 52, 345, 41);
  pnlFound.SetColor(kClSkyBlue);

  // Room for two lines beside the list: some languages need them.
  Place(lblScreenMapping, 18, 108, 190, 44, "ScreenMapping");
  // Auto size is turned off so the label keeps its 190 x 44 box, and word wrap can then use the
  // second line.
  lblScreenMapping.SetAutoSize(false);
  lblScreenMapping.SetAlignment(TextFlags::Left | TextFlags::VCenter | TextFlags::WordWrap);
  Place(ScreenMapping, 212, 116, 149, 28);
  ScreenMapping.SetItems({"Virtual Desktop"});
  ScreenMapping.SetItemIndex(0);
  ScreenMapping.OnChange = [this] { ScreenMappingChange(); };
  Place(chkOnlyMouse, 18, 158, 367, 17, "Normal Mouse Mode");
  Place(chkHandWritingRecognizer, 18, 190, 335, 17, "Enable HandWriting Recognizer");
  chkHandWritingRecognizer.SetChecked(true);
  chkOnlyMouse.OnClick = [this] { chkOnlyMouseClick(); };
  chkHandWritingRecognizer.OnClick = [this] { chkHandWritingRecognizerClick(); };

  // The pressure test's controls are placed here, between the mapping switches and the key
  // settings.
  LayOutPressureTest();

  Place(img1, 392, 40, 78, 370);
  img1.SetPictureFile(ProgramFile(platform_, "Decoration.svg"));
  Place(lblSelfDefineKey, 461, 51, 200, 16, "Self define key");
  Place(edt1, 479, 76, 17, 21);
  // One lower-case character is the key; "z" matches the default that btnResetKey puts back.
  edt1.SetMaxLength(1);
  edt1.SetCharCase(TEdit::TCharCase::Lower);
  edt1.SetText("z");
  Place(lbl7, 498, 81, 18, 16, " + ");
  lbl7.SetAutoSize(false);
  lbl7.SetAlignment(TextFlags::HCenter | TextFlags::Top);
  Place(chk1, 516, 80, 57, 17, "Ctrl  +");
  Place(chk2, 573, 80, 53, 17, "Alt  +");
  Place(chk3, 626, 80, 60, 17, "Shift");

  Place(lblPressureFirmSoft, 461, 105, 140, 16, "Pressure");
  // Right-aligned before the button, clear of a long "Pressure" text.
  Place(lblTracjBarPosition, 640, 105, 66, 16, "0");
  lblTracjBarPosition.SetAutoSize(false);
  lblTracjBarPosition.SetAlignment(TextFlags::Right | TextFlags::Top);
  Place(lblFirm, 470, 142, 40, 16, "Hard");
  Place(trckbr1, 516, 143, 193, 25);
  // The trim runs from -255 to 255, with 0 in the middle; the Hard and Soft labels mark the two
  // ends.
  trckbr1.SetRange(-255, 255);
  trckbr1.OnChange = [this] { trckbr1Change(); };
  Place(lblSoft, 714, 142, 40, 16, "Soft");
  // Each image and its reset button share the same bounds; the button is declared later, so it
  // lies on top.
  Place(imgdefaultBtn1, 712, 61, 75, 25);
  Place(imgDefaultBtn, 712, 110, 75, 25);
  Place(btnResetKey, 712, 61, 75, 25, "Set Default");
  Place(btnResetPressure, 712, 110, 75, 25, "Set Default");
  btnResetKey.OnClick = [this] { btnResetKeyClick(); };
  btnResetPressure.OnClick = [this] { btnResetPressureClick(); };

  Place(btnInternet, 9, 448, 80, 36, "O&nline");
  btnInternet.OnClick = [this] { btnInternetClick(); };
  // Side by side without overlapping: the list starts at 352.
  Place(btnRotation, 89, 448, 119, 36, "&Rotation");
  // Both buttons stay hidden until TabletConnectChanged shows them for a known key model or a
  // firmware of at least kFirmwareWithRotation.
  btnRotation.Hide();
  Place(btnSetKeys, 208, 448, 144, 36, "SetKeys");
  btnSetKeys.Hide();
  for (TFlatButton* b :
       {&btnResetKey, &btnResetPressure, &btnClearImage, &btnInternet, &btnRotation, &btnSetKeys}) {
    LookOf(*b);
  }
  Place(CBLanguage, 352, 452, 113, 28);
  CBLanguage.SetItems({kLanguageList.begin(), kLanguageList.end()});
  CBLanguage.OnChange = [this] { CBLanguageChange(); };

  MenuShow.SetDefault(true);
  MenuShow.OnClick = [this] { MenuShowClick(); };
  MenuStopservice.OnClick = [this] { MenuStopserviceClick(); };
  RzTrayIcon.Images = {ProgramFile(platform_, "TrayTablet.svg"), ProgramFile(platform_, "TrayNoTablet.svg")};
  // Index 1 is the no-tablet picture until the link reports a tablet; CBLanguageChange reads index
  // 0 as "found".
  RzTrayIcon.SetImageIndex(1);
  RzTrayIcon.SetHint("Tablet Service");
  RzTrayIcon.PopupMenu = &PopupMenu1;
  // A single left press only raises the window, while a double click runs the full Show action.
  RzTrayIcon.OnLeftPress = [this] { BringToFront(); };
  RzTrayIcon.OnDblClick = [this] { MenuShowClick(); };

  OnShow = [this] { FormShow(); };
  OnHide = [this] { FormHide(); };
  // The close is refused (action None), and EndMessage then releases the workers and ends the loop
  // instead.
  OnClose = [this](TCloseAction& action) {
    action = TCloseAction::None;
    EndMessage();
  };
  tmrTrayIcon.OnTimer = [this] { tmrTrayIconTimer(); };
  tmrApply.OnTimer = [this] { tmrApplyTimer(); };
  tmrDeferredRelease_.OnTimer = [this] { tmrDeferredReleaseTimer(); };
  // Only the tray timer starts here; tmrApply is started by the control changes, and the deferred
  // release timer by ReleaseAll.
  tmrTrayIcon.SetEnabled(true);
}

void TVidedaDozavorMain::ApplyLanguage(uint16_t languageId) {
  if (!Language) return;
  // Every caption below comes from the table that was just loaded, so it must be loaded first.
  Language->LoadLanguage(languageId);
  const TAllCaption& t = Language->AllCaption;
  CBLanguage.SetItemIndex(Language->LanguageIndex);
  if (Moniter) {
    Moniter->MonitorPrefix = t.MonitorNameText;
    Moniter->AllMonitorsText = t.AllMonitorsNameText;
    // The monitor names are rebuilt in the new language; the mapping list is refilled from them by
    // MenuShowClick and CBLanguageChange.
    Moniter->RefreshMonitorList();
  }
  btnInternet.SetCaption(t.OnlineText);
  lblScreenMapping.SetCaption(t.ScreenMappingText);
  MenuShow.SetCaption(t.ShowMenuText);
  MenuStopservice.SetCaption(t.StopMenuText);
  RzTrayIcon.SetHint(t.TrayHintText);
  // Only the stored texts change here; pnlFound shows the new one at the next connect change, or
  // through CBLanguageChange.
  FoundText = t.TabletFoundText;
  NotFoundText = t.NoTabletText;
  lblSelfDefineKey.SetCaption(t.SelfDefineKeyText);
  lblPressureFirmSoft.SetCaption(t.PressureText);
  lblFirm.SetCaption(t.HardText);
  lblSoft.SetCaption(t.SoftText);
  btnResetKey.SetCaption(t.DefaultKeyText);
  btnResetPressure.SetCaption(t.DefaultPressureText);
  lblDrawArea.SetCaption(t.DrawAreaText);
  btnClearImage.SetCaption(t.ClearImageText);
  chkOnlyMouse.SetCaption(t.MouseModeText);
  chkHandWritingRecognizer.SetCaption(t.HandWritingText);
  lblNotice.SetCaption(t.DrawAreaNoticeText);
  // The built-in texts have none for this button: it keeps the one it has.
  if (!t.SetKeysText.empty()) btnSetKeys.SetCaption(t.SetKeysText);
  btnRotation.SetCaption(t.RotationText);
}

void TVidedaDozavorMain::CBLanguageChange() {
  // Picking the language already in use does nothing, which also stops a repeat when ApplyLanguage
  // sets the index.
  if (!Language || CBLanguage.ItemIndex() == Language->LanguageIndex) return;
  Language->LanguageIndex = CBLanguage.ItemIndex();
  Language->SaveLanguageChoice(true);
  // Without LanSetup.ini the choice is not kept and the list goes back.
  ApplyLanguage(platform_.system->DefaultLanguageId());
  // ApplyLanguage renamed the monitors, so the list is filled again and keeps its mapping index.
  if (Moniter) {
    ScreenMapping.SetItems(Moniter->Items);
    ScreenMapping.SetItemIndex(Moniter->MapIndex);
  }
  // The tray picture's index stands for the link state: 0 after a connect and 1 after a loss.
  pnlFound.SetCaption(RzTrayIcon.ImageIndex() == 0 ? FoundText : NotFoundText);
}

void TVidedaDozavorMain::CloseBtnDrawFace(TCanvas& canvas, int w, int h, bool hot, bool down) {
  // The hot colour is passed as the cross's highlight colour.
  DrawCrossFace(canvas, w, h, hot, down, kCloseHot);
}

}  // namespace vd
