/*
 * Turns pen reports from another thread into showing, arming and hiding a thin strip, and then
 * opens the handwriting window. ShowAtPen stamps each report's time and posts at most one
 * PenHandOver to the main loop. PenHandOver shows the strip, or arms it if it is already shown,
 * and restarts tmrHide. tmrHide keeps rescheduling itself for whatever is left of kHideMs since
 * the latest stamp, and disarms once that time has passed. A mouse move onto the armed strip hides
 * it, marks writing and starts tmrShowWriteForm, whose tick shows the write form. While writing,
 * every pen position goes to that form instead.
 */
#include "handwriting/FormSideBar.h"

#include "handwriting/FormWrite.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"

namespace vd {

TFormSideBar::TFormSideBar(const TPlatform& platform)
    : TForm(*platform.loop, "FormSideBar", "TFormSideBar"),
      tmrHide(*platform.loop, kHideMs),
      tmrShowWriteForm(*platform.loop, kShowWriteFormMs),
      loop_(*platform.loop),
      clock_(platform.clock),
      desktop_(platform.desktop) {
  SetStayOnTop(true);
  // Touching the strip must not take the keyboard from the application the
  // text is meant for.
  SetNoActivate(true);
  SetColor(kColor);
  OnShow = [this] { FormShow(); };
  OnHide = [this] { FormHide(); };
  OnPaint = [this](TCanvas& canvas) { FormPaint(canvas); };
  OnMouseMove = [this](int x, int y) { FormMouseMove(x, y); };
  tmrHide.OnTimer = [this] { tmrHideTimer(); };
  tmrShowWriteForm.OnTimer = [this] { tmrShowWriteFormTimer(); };
}

void TFormSideBar::FormCreate() {
  armed_ = false;
  HandWritingUnavailable = false;
  HandWritingEnabled = false;
  writing_ = false;
  recentre_ = true;
  shown_ = false;
  int32_t screenWidth = 0, screenHeight = 0;
  if (desktop_ != nullptr) desktop_->PrimaryScreenSize(screenWidth, screenHeight);
  // Vertically centred on the primary screen: a height of 1080 puts the top at (1080 - 100) / 2 =
  // 490. With no desktop the height is 0 and the top is -50.
  SetBounds(0, (screenHeight - kHeight) / 2, kWidth, kHeight);
  SetAlphaBlend(kAlpha);
}

void TFormSideBar::ShowAtPen(int32_t x, int32_t y) {
  if (HandWritingUnavailable || !HandWritingEnabled || opening_) return;
  if (writing_) {
    if (writeForm_ != nullptr) writeForm_->PenPosition(x, y);
    return;
  }
  // Stamped before the armed check below, so an armed strip still sees every report through
  // tmrHide.
  if (clock_ != nullptr) lastPenTick_.store(clock_->GetTickCount(), std::memory_order_relaxed);
  // Shown and armed: tmrHide finds the report's time and keeps it so.
  if (shown_ && armed_) return;
  // Only the first report since the last hand-over posts. PenHandOver clears the flag on entry, so
  // a report arriving after that posts again.
  if (!handOverPending_.exchange(true)) loop_.Post([this] { PenHandOver(); });
}

void TFormSideBar::PenHandOver() {
  handOverPending_ = false;
  // Things may have changed since the report asked.
  if (HandWritingUnavailable || !HandWritingEnabled || opening_ || writing_) return;
  if (!shown_) {
    Show();
    return;
  }
  // Arming needs a second hand-over after the one that showed the strip, because Show() leaves
  // armed_ false.
  armed_ = true;
  tmrHide.SetInterval(kHideMs);
  tmrHide.Restart();
  BringToFront();
}

void TFormSideBar::tmrHideTimer() {
  if (armed_ && clock_ != nullptr) {
    // Unsigned subtraction stays correct when the tick counter wraps. A report 400 ms ago gives
    // since = 400, and the timer is re-armed for 1100 ms.
    const uint32_t since = clock_->GetTickCount() - lastPenTick_.load(std::memory_order_relaxed);
    if (since < kHideMs) {
      // A report came meanwhile: armed until 1500 ms after it, and in front
      // of whatever came up on top since.
      tmrHide.SetInterval(kHideMs - since);
      tmrHide.Restart();
      BringToFront();
      return;
    }
  }
  tmrHide.SetEnabled(false);
  armed_ = false;
}

void TFormSideBar::FormMouseMove(int, int) {
  if (!armed_ || writeForm_ == nullptr || HandWritingUnavailable) return;
  if (opening_) return;
  // Set before the timer starts, so ShowAtPen and further mouse moves do nothing until
  // tmrShowWriteFormTimer clears it.
  opening_ = true;
  tmrShowWriteForm.SetEnabled(true);
  Hide();
  SetWriting(true);
}

void TFormSideBar::tmrShowWriteFormTimer() {
  tmrShowWriteForm.SetEnabled(false);
  opening_ = false;
  if (writeForm_ != nullptr) writeForm_->Show();
}

void TFormSideBar::SetWriting(bool writing) {
  if (writing_ != writing) writing_ = writing;
  if (OnWritingChange) OnWritingChange(writing);
}

void TFormSideBar::SetWorkArea(int32_t left, int32_t top, int32_t width, int32_t height) {
  if (writeForm_ != nullptr) writeForm_->SetWriteArea(left, top, width, height);
  areaLeft_ = left;
  areaTop_ = top;
  areaWidth_ = width;
  areaHeight_ = height;
  if (Left() != areaLeft_) SetLeft(areaLeft_);
  // With an area top of 0 and a height of 1080, CentredTop is 0 + (1080 - 100) / 2 = 490.
  if (Top() != CentredTop()) SetTop(CentredTop());
  recentre_ = true;
}

void TFormSideBar::FormShow() {
  if (Left() != areaLeft_) SetLeft(areaLeft_);
  // Only the first show after a new area recentres. Later shows keep a top set elsewhere, such as
  // the one HideWriteForm sets.
  if (recentre_) {
    recentre_ = false;
    SetTop(CentredTop());
  }
  shown_ = true;
  tmrHide.SetInterval(kHideMs);
  tmrHide.Restart();
}

void TFormSideBar::FormHide() {
  shown_ = false;
  tmrHide.SetEnabled(false);
}

// Draws a one-pixel white outline around the strip's edge.
void TFormSideBar::FormPaint(TCanvas& canvas) {
  const int w = Width(), h = Height();
  canvas.Pen.Color = kClWhite;
  canvas.Pen.Width = 1;
  canvas.MoveTo(0, 0);
  canvas.LineTo(0, h - 1);
  canvas.LineTo(w - 1, h - 1);
  canvas.LineTo(w - 1, 0);
  canvas.LineTo(0, 0);
}

}  // namespace vd
