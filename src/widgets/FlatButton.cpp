/*
 * Paints a flat button from its state and turns a left press and release inside it into a click.
 * The mouse handlers set down_ and hot_ and invalidate on each change, so Paint picks the face
 * colour anew.
 */
#include "widgets/FlatButton.h"

namespace vd {

namespace {
// Corner radius of a rounded button, in pixels.
constexpr int kCornerRadius = 6;
}  // namespace

TColor TFlatButton::FaceColor() const {
  // A disabled button keeps its colour whatever the mouse does.
  if (!Enabled()) return transparent_ ? kClNone : Color();
  // Pressed or selected wins over hot; a kClNone colour falls through to the next rule.
  if ((down_ || selected_) && downColor_ != kClNone) return downColor_;
  if (hot_ && hotColor_ != kClNone) return hotColor_;
  if (transparent_ && !down_ && !selected_ && !hot_) return kClNone;
  return Color();
}

void TFlatButton::Paint(TCanvas& canvas) {
  const int w = Width();
  const int h = Height();
  const TColor face = FaceColor();
  // When both face and border are kClNone, nothing is filled, so the parent shows through.
  if (face != kClNone || borderColor_ != kClNone) {
    canvas.Brush.Color = face;
    canvas.Pen.Width = 1;
    canvas.RoundRect({0, 0, w, h}, rounded_ ? kCornerRadius : 0, borderColor_);
  }
  if (!Caption().empty()) {
    canvas.Font = Font();
    if (!Enabled()) canvas.Font.Color = kClGray;
    canvas.TextRect({0, 0, w, h}, Caption(), TextFlags::Centered | TextFlags::WordWrap);
  }
  if (OnDrawFace) OnDrawFace(canvas, w, h, hot_ && Enabled(), (down_ || selected_) && Enabled());
}

void TFlatButton::Click() {
  if (Enabled() && OnClick) OnClick();
}

void TFlatButton::MouseDown(TMouseButton button, int x, int y) {
  if (!Enabled()) return;
  if (button == TMouseButton::Left && !down_) {
    down_ = true;
    Invalidate();
  }
  TControl::MouseDown(button, x, y);
}

void TFlatButton::MouseUp(TMouseButton button, int x, int y) {
  if (!Enabled()) return;
  // This is decided before down_ is cleared. The click runs last, after the button is repainted as
  // released and the base handler has seen the release.
  const bool click = button == TMouseButton::Left && down_ && TRect{0, 0, Width(), Height()}.Contains(x, y);
  if (button == TMouseButton::Left && down_) {
    down_ = false;
    Invalidate();
  }
  TControl::MouseUp(button, x, y);
  if (click) Click();
}

void TFlatButton::MouseEnter() {
  if (hot_) return;
  hot_ = true;
  Invalidate();
}

void TFlatButton::MouseLeave() {
  if (!hot_) return;
  hot_ = false;
  Invalidate();
}

}  // namespace vd
