/*
 * Setters for a label's alignment and auto-size, each of which does nothing when the value is
 * unchanged, and its painting: a fill of its colour unless it is transparent, then the caption in
 * its font.
 */
#include "widgets/Label.h"

namespace vd {

void TLabel::SetAlignment(unsigned flags) {
  if (flags == alignment_) return;
  alignment_ = flags;
  Invalidate();
}

void TLabel::SetAutoSize(bool autoSize) {
  if (autoSize == autoSize_) return;
  autoSize_ = autoSize;
  Notify(TChange::Bounds);
}

void TLabel::Paint(TCanvas& canvas) {
  const TRect all{0, 0, Width(), Height()};
  if (!Transparent()) {
    canvas.Brush.Color = Color();
    canvas.FillRect(all);
  }
  canvas.Font = Font();
  // A disabled label keeps its font but draws the caption in gray.
  if (!Enabled()) canvas.Font.Color = kClGray;
  // With AutoSize on, NoClip is added so that text longer than the bounds still shows in full.
  canvas.TextRect(all, Caption(), autoSize_ ? alignment_ | TextFlags::NoClip : alignment_);
}

}  // namespace vd
