/*
 * Builds and runs the rotation window. LayOut places the controls and wires the handlers once.
 * FormShow refreshes the texts from OnLanguageTexts and the list from Rotation at each showing. A
 * change in the list turns the confirm button active only when the choice differs from Rotation.
 * Confirm and Reset store the value in Rotation, refresh the result label and post the value
 * through the desktop. The list index serves as the rotation value itself, because the items run
 * 0, 90, 270, 180 in value order.
 */
#include "pen/FrmSetRotation.h"

#include "widgets/Faces.h"

namespace vd {

namespace {

constexpr TColor kFormColor = 15790320;
constexpr TColor kFrameColor = 0x808080;
constexpr TColor kCloseFace = 5326797, kCloseHot = 6313443, kCloseDown = 4407456;
constexpr TColor kButtonHot = kClSkyBlue, kButtonDown = kClWhite, kBorder = 10526880;
constexpr TColor kNoticeColor = RgbColor(0xC0, 0x30, 0x20);

}  // namespace

// The table has the same order as the list's items, so an index and the value it posts share one
// text: 2 gives " 270". The fallback has no leading space.
std::string RotationAngleText(uint8_t rotation) {
  constexpr const char* kAngles[] = {" 0", " 90", " 270", " 180"};
  return rotation <= 3 ? kAngles[rotation] : "0";
}

TSetRotate::TSetRotate(EventLoop& loop, Desktop* desktop)
    : TForm(loop, "SetRotate", "TSetRotate"), desktop_(desktop) {
  LayOut();
}

void TSetRotate::LayOut() {
  // Built-in texts only; FormShow replaces them with the current language's at each showing.
  const TSetRotateTexts texts;
  SetCaption("SetRotate");
  SetBounds(0, 0, 666, 299);
  SetStayOnTop(true);
  SetColor(kFormColor);
  SetFont({.Name = "MS Shell Dlg 2", .Height = -15});

  pnlFormHead.SetBounds(0, 0, 666, 42);
  pnlFormHead.SetColor(kClSkyBlue);
  pnlFormHead.SetCaption(texts.RotateDirectionText);
  pnlFormHead.SetFont({.Name = "MS Shell Dlg 2", .Height = -17, .Bold = true});
  CloseBtn.SetBounds(622, 2, 38, 38);
  CloseBtn.SetColor(kCloseFace);
  CloseBtn.SetHotColor(kCloseHot);
  CloseBtn.SetDownColor(kCloseDown);
  CloseBtn.SetTransparent(true);
  CloseBtn.SetRounded(true);

  lblRotateNotice.SetBounds(30, 60, 600, 20);
  lblRotateNotice.SetCaption(texts.AndroidVersionText);
  lblRotateNotice.SetFont({.Name = "MS Shell Dlg 2", .Height = -14, .Color = kNoticeColor});
  lblRotateNotice2.SetBounds(30, 88, 600, 20);
  lblRotateNotice2.SetCaption(texts.AutoRotateText);
  lblRotateNotice2.SetFont({.Name = "MS Shell Dlg 2", .Height = -14, .Color = kNoticeColor});
  lblRotateResult.SetBounds(30, 130, 600, 24);
  lblRotateResult.SetCaption(texts.CurrentAngleText);
  lblRotateResult.SetFont({.Name = "MS Shell Dlg 2", .Height = -18, .Bold = true});
  lblRotateOrientation.SetBounds(30, 204, 150, 20);
  lblRotateOrientation.SetCaption(texts.AngleText);
  PowerOnRotateList.SetBounds(190, 199, 120, 28);
  PowerOnRotateList.SetItems({"0", "90", "270", "180"});
  PowerOnRotateList.SetItemIndex(0);

  BtnPowerOnModeUpdate.SetBounds(350, 178, 118, 73);
  BtnPowerOnModeUpdate.SetHotColor(kButtonHot);
  BtnPowerOnModeUpdate.SetDownColor(kButtonDown);
  BtnPowerOnModeUpdate.SetRounded(true);
  BtnPowerOnReset.SetBounds(498, 198, 113, 33);
  BtnPowerOnReset.SetCaption("Reset");
  BtnPowerOnReset.SetColor(kClWhite);
  BtnPowerOnReset.SetHotColor(kButtonHot);
  BtnPowerOnReset.SetDownColor(kButtonDown);
  BtnPowerOnReset.SetBorderColor(kBorder);
  BtnPowerOnReset.SetRounded(true);
  // Until the list differs from Rotation, the confirm button starts greyed and disabled.
  GreyOutConfirm();

  OnShow = [this] { FormShow(); };
  OnPaint = [this](TCanvas& c) { FormPaint(c); };
  OnMouseDown = [this](TMouseButton b, int x, int y) { FormMouseDown(b, x, y); };
  // Pressing the head panel drags the window too, since the panel covers the form's top band.
  pnlFormHead.OnMouseDown = [this](TMouseButton b, int x, int y) { FormMouseDown(b, x, y); };
  PowerOnRotateList.OnChange = [this] { PowerOnRotateListChange(); };
  BtnPowerOnModeUpdate.OnClick = [this] { BtnPowerOnModeUpdateClick(); };
  BtnPowerOnModeUpdate.OnDrawFace = [](TCanvas& c, int w, int h, bool hot, bool down) {
    DrawCheckFace(c, w, h, hot, down, kFormColor);
  };
  BtnPowerOnReset.OnClick = [this] { BtnPowerOnResetClick(); };
  CloseBtn.OnClick = [this] { CloseBtnClick(); };
  CloseBtn.OnDrawFace = [](TCanvas& c, int w, int h, bool hot, bool down) {
    DrawCrossFace(c, w, h, hot, down, kCloseHot);
  };
}

void TSetRotate::FormShow() {
  const TSetRotateTexts texts = OnLanguageTexts ? OnLanguageTexts() : TSetRotateTexts{};
  pnlFormHead.SetCaption(texts.RotateDirectionText);
  lblRotateNotice.SetCaption(texts.AndroidVersionText);
  lblRotateNotice2.SetCaption(texts.AutoRotateText);
  lblRotateOrientation.SetCaption(texts.AngleText);
  ResultPrefix = texts.CurrentAngleText;
  if (desktop_ != nullptr) CenterOnScreen(*desktop_);
  // A value set from outside 0..3 falls back to 0, so SetItemIndex always gets one of the four
  // items.
  if (Rotation > 3) Rotation = 0;
  PowerOnRotateList.SetItemIndex(Rotation);
  ShowResult();
  GreyOutConfirm();
}

void TSetRotate::GreyOutConfirm() {
  BtnPowerOnModeUpdate.SetColor(kGreyedColor);
  BtnPowerOnModeUpdate.SetEnabled(false);
}

// Call this after each change of Rotation; the label pairs the language's prefix with the angle
// text.
void TSetRotate::ShowResult() { lblRotateResult.SetCaption(ResultPrefix + RotationAngleText(Rotation)); }

void TSetRotate::Post(uint8_t rotation) {
  if (desktop_ != nullptr) desktop_->PostMessageA(MainWindow, kRotationMessage, rotation, 0);
}

void TSetRotate::PowerOnRotateListChange() {
  // Choosing the confirmed value again greys the button, so confirming is offered only for a new
  // value.
  if (PowerOnRotateList.ItemIndex() == Rotation) {
    GreyOutConfirm();
    return;
  }
  BtnPowerOnModeUpdate.SetColor(kActiveColor);
  BtnPowerOnModeUpdate.SetEnabled(true);
}

void TSetRotate::BtnPowerOnModeUpdateClick() {
  // An index of -1 means no item is chosen, and then nothing is stored or posted.
  if (PowerOnRotateList.ItemIndex() < 0) return;
  // Index 2 (the "270" item) stores the value 2.
  Rotation = static_cast<uint8_t>(PowerOnRotateList.ItemIndex());
  GreyOutConfirm();
  ShowResult();
  Post(Rotation);
}

void TSetRotate::BtnPowerOnResetClick() {
  // Reset posts 0 even when Rotation already was 0.
  Rotation = 0;
  PowerOnRotateList.SetItemIndex(0);
  GreyOutConfirm();
  ShowResult();
  Post(0);
}

void TSetRotate::CloseBtnClick() {
  SetModalResult(kMrOk);
  // Shown without a modal run, the window just hides.
  if (!Modal()) Hide();
}

void TSetRotate::FormMouseDown(TMouseButton button, int, int) {
  // Only the left button starts a window drag; the position is not needed.
  if (button == TMouseButton::Left) BeginMove();
}

void TSetRotate::FormPaint(TCanvas& canvas) {
  const int w = Width(), h = Height();
  // White at the top band to 0xE0E0E0 at the bottom one; edges at the
  // rounded multiples of h / 32.
  for (int band = 0; band < kGradientBands; ++band) {
    // Worked through for h = 299: band 1 starts at (598 + 32) / 64 = 9, band 2 at (1196 + 32) / 64
    // = 19, and the last bottom is (19136 + 32) / 64 = 299. The bands therefore tile the whole
    // height with no gap.
    const int top = (2 * band * h + kGradientBands) / (2 * kGradientBands);
    const int bottom = (2 * (band + 1) * h + kGradientBands) / (2 * kGradientBands);
    const auto level = static_cast<uint8_t>(0xFF - band);
    canvas.Brush.Color = RgbColor(level, level, level);
    canvas.FillRect({0, top, w, bottom - top});
  }
  // The frame is drawn after the bands so that it stays on top of them.
  DrawEdgeFrame(canvas, w, h, kFrameColor);
}

}  // namespace vd
