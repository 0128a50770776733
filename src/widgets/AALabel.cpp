#include "widgets/AALabel.h"

namespace vd {

void TAALabel::Paint(TCanvas& canvas) {
  const int w = Width(), h = Height();
  if (Color() != kClNone) {
    canvas.Brush.Color = Color();
    canvas.FillRect({0, 0, w, h});
  }
  canvas.Font = Font();
  const auto textAt = [&](int dx, int dy, TColor color) {
    canvas.Font.Color = color;
    canvas.TextRect({dx, dy, w, h}, Caption(), alignment_);
  };
  if (shadowColor_ != kClNone) textAt(shadowOffset_, shadowOffset_, shadowColor_);
  if (outlineColor_ != kClNone) {
    // The text drawn once per neighbouring pixel leaves a ring around the face.
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx != 0 || dy != 0) textAt(dx, dy, outlineColor_);
      }
    }
  }
  textAt(0, 0, Enabled() ? Font().Color : kClGray);
}

}  // namespace vd
