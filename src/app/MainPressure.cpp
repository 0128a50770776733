// The main window's pressure test: the readout (trace, bar and number of the
// display pressure, ten times a second while the panel is shown) and the
// test draw area, which draws pressure-true ink where the desktop has ink and
// with the mouse otherwise.

#include <string>

#include "app/Main.h"

namespace vd {

namespace {

constexpr TColor kPressureTestColor = 15918295;
constexpr TColor kDrawColor = 0xFF0000;  // blue
constexpr double kInkWidth = 200;        // 2 mm at full pressure
constexpr int32_t kScaleBottom = -100;   // so that no pressure still shows above the edge
// The mouse pen's width: a 256th of the display pressure, at least 1 when there is any.
constexpr uint32_t kPressurePerPixel = 256;
// Chinese recognisers name themselves with it; without one there is no handwriting.
constexpr char kChineseName[] = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文

}  // namespace

void TVidedaDozavorMain::LayOutPressureTest() {
  pnl1.SetBounds(18, 221, 345, 217);
  pnl1.SetColor(kPressureTestColor);
  // The chart and then the bar sit at the right edge of pnl1, the scale to their left.
  PressureLine.SetBounds(64, 0, 281, 217);
  PressureLine.Min = kScaleBottom;
  PressureLine.Max = static_cast<int32_t>(kMaxPressureValue);
  PressureLine.SetHTickCount(51);
  PressureLine.SetHGridCount(20);
  PressureLine.SerialLineWidth = 4;
  PressureLine.SetColorBackground(kPressureTestColor);
  PressureLine.SetColorGrid(7369072);
  PressureLine.ShowHint = false;
  pbPressure.SetBounds(44, 0, 20, 217);
  pbPressure.SetVertical(true);
  pbPressure.SetRange(kScaleBottom, static_cast<int>(kMaxPressureValue));
  for (TLabel* label : {&lbl1, &lblPressure, &lbl2}) {
    label->SetAutoSize(false);
    label->SetAlignment(TextFlags::Right | TextFlags::VCenter);
  }
  lbl1.SetBounds(2, 0, 38, 16);
  lbl1.SetCaption("8192");
  lblPressure.SetBounds(2, 100, 38, 16);
  lblPressure.SetCaption("0");
  lbl2.SetBounds(2, 201, 38, 16);
  lbl2.SetCaption("0");
  tmrPressureLine.OnTimer = [this] { tmrPressureLineTimer(); };

  pnlDrawArea.SetBounds(470, 182, 329, 310);
  pnlDrawArea.SetColor(kPressureTestColor);
  pnlDrawArea.OnMouseMove = [this](int, int) { FirstMoveOverDrawArea(); };
  imgDraw.SetBounds(0, 0, 329, 310);
  imgDraw.SetEnabled(false);
  imgDraw.OnMouseDown = [this](TMouseButton b, int x, int y) { imgDrawMouseDown(b, x, y); };
  imgDraw.OnMouseMove = [this](int x, int y) { imgDrawMouseMove(x, y); };
  imgDraw.OnMouseUp = [this](TMouseButton b, int x, int y) { imgDrawMouseUp(b, x, y); };
  btnClearImage.SetBounds(204, 4, 120, 24);
  btnClearImage.SetCaption("Clear Image");
  btnClearImage.OnClick = [this] { btnClearImageClick(); };
  lblDrawArea.SetBounds(8, 8, 150, 16);
  lblDrawArea.SetCaption("Test Draw Area");
  lblNotice.SetBounds(20, 140, 289, 60);
  lblNotice.SetCaption("This area is only for testing, \r\nnot graphic software.");
  lblNotice.SetAutoSize(false);
  lblNotice.SetAlignment(TextFlags::HCenter | TextFlags::Top | TextFlags::WordWrap);
  lblNotice.SetFontColor(kClGray);
  tmrClearImage_.OnTimer = [this] {
    tmrClearImage_.SetEnabled(false);
    btnClearImage.SetEnabled(true);
  };
}

void TVidedaDozavorMain::SetupTestInk() {
  if (oldSystem_) {
    imgDraw.SetEnabled(true);
    chkHandWritingRecognizer.Hide();
    return;
  }
  imgDraw.SetEnabled(false);
  if (platform_.ink != nullptr) DrawAreaInk = platform_.ink->CreateCollector(pnlDrawArea);
  if (!DrawAreaInk) {
    imgDraw.SetEnabled(true);
    InkUnavailable = true;
    DropHandWriting();
    return;
  }
  DrawAreaInk->SetDrawingAttributes({kDrawColor, kInkWidth});
  DrawAreaInk->OnStroke = [this] {
    if (clearInkPending_) ClearInk();
  };
  DrawAreaInk->SetEnabled(true);
  bool chinese = false;
  for (size_t i = 0; i < platform_.ink->RecognizerCount() && !chinese; ++i) {
    const InkRecognizer* r = platform_.ink->Recognizer(i);
    chinese = r != nullptr && r->Name().find(kChineseName) != std::string::npos;
  }
  if (!chinese) DropHandWriting();
}

void TVidedaDozavorMain::DropHandWriting() {
  // The registry first: unchecking then finds nothing for the delayed apply to do.
  if (MyRegistry) MyRegistry->EnableHandWritingRecognizer = 0;
  chkHandWritingRecognizer.SetChecked(false);
  chkHandWritingRecognizer.Hide();
}

void TVidedaDozavorMain::tmrPressureLineTimer() {
  if (!Visible()) return;
  const uint32_t value = PressureValue;  // one read: the three show the same value
  // 0..8192 lies in the chart's range: it cannot refuse it.
  PressureLine.AddValue(0, static_cast<int32_t>(value), "Pressure");
  pbPressure.SetPosition(static_cast<int>(value));
  lblPressure.SetCaption(std::to_string(value));
}

void TVidedaDozavorMain::FirstMoveOverDrawArea() {
  if (!lblNotice.Visible()) return;
  lblNotice.Hide();
  lblDrawArea.Hide();
  ClearDrawing();
}

void TVidedaDozavorMain::ClearDrawing() {
  imgDraw.ClearPicture();
  pnlDrawArea.Invalidate();
  imgDraw.Draw([this](TCanvas& c) {
    c.Brush.Color = kPressureTestColor;
    c.FillRect({0, 0, imgDraw.Width(), imgDraw.Height()});
  });
}

void TVidedaDozavorMain::imgDrawMouseDown(TMouseButton, int x, int y) {
  Drawing = true;
  imgDraw.Draw([x, y](TCanvas& c) {
    c.MoveTo(x, y);
    c.Pen.Color = kDrawColor;
  });
}

void TVidedaDozavorMain::imgDrawMouseMove(int x, int y) {
  FirstMoveOverDrawArea();
  if (!Drawing) return;
  uint32_t w = PressureValue;
  if (w != 0 && w < kPressurePerPixel) w = kPressurePerPixel;
  // Width 0 (no pressure) is the thinnest line.
  imgDraw.Draw([w, x, y](TCanvas& c) {
    c.Pen.Width = static_cast<int>(w / kPressurePerPixel);
    c.LineTo(x, y);
  });
}

void TVidedaDozavorMain::imgDrawMouseUp(TMouseButton, int, int) { Drawing = false; }

void TVidedaDozavorMain::btnClearImageClick() {
  if (!btnClearImage.Enabled()) return;
  btnClearImage.SetEnabled(false);
  if (!DrawAreaInk || InkUnavailable) {
    ClearDrawing();
  } else if (DrawAreaInk->CollectingInk()) {
    // The stroke in hand goes with the rest once it ends.
    clearInkPending_ = true;
    return;
  } else if (!DrawAreaInk->Strokes().empty()) {
    ClearInk();
    return;
  }
  // A rest for the button without holding up the loop.
  tmrClearImage_.SetEnabled(true);
}

void TVidedaDozavorMain::ClearInk() {
  clearInkPending_ = false;
  DrawAreaInk->SetEnabled(false);
  DrawAreaInk->DeleteStrokes();
  pnlDrawArea.Invalidate();
  DrawAreaInk->SetEnabled(true);
  tmrClearImage_.SetEnabled(true);
}

}  // namespace vd
