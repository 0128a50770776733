/*
 * Paints a panel: its colour over the whole bounds unless it has none, then any caption, centred.
 */
#include "widgets/Panel.h"

namespace vd {

void TPanel::Paint(TCanvas& canvas) {
  const TRect all{0, 0, Width(), Height()};
  if (Color() != kClNone) {
    canvas.Brush.Color = Color();
    canvas.FillRect(all);
  }
  if (!Caption().empty()) {
    canvas.Font = Font();
    canvas.TextRect(all, Caption(), TextFlags::Centered);
  }
}

}  // namespace vd
