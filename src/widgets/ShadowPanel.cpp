/*
 * Blends colours per channel and paints a shadow panel: shadow rings that fade towards the
 * parent's colour, then the rounded body on top.
 */
#include "widgets/ShadowPanel.h"

namespace vd {

TColor BlendColor(TColor a, TColor b, int weight, int steps) {
  const auto mix = [&](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>((x * (steps - weight) + y * weight) / steps);
  };
  return RgbColor(mix(RedOf(a), RedOf(b)), mix(GreenOf(a), GreenOf(b)), mix(BlueOf(a), BlueOf(b)));
}

void TShadowPanel::SetShadowSize(int pixels) {
  // Negative sizes are ignored and the old size stays.
  if (pixels >= 0) SetLook(shadowSize_, pixels);
}

void TShadowPanel::Paint(TCanvas& canvas) {
  const TRect body = Body();
  // Without a parent, or with a parent that has no colour, the shadow fades into white.
  const TColor behind = Parent() != nullptr && Parent()->Color() != kClNone ? Parent()->Color() : kClWhite;
  // Outermost ring first, each one darker and closer to the body.
  for (int ring = shadowSize_; ring >= 1; --ring) {
    // With ShadowSize 5 there are 6 steps: ring 5, the outermost, is 5/6 of the way to the
    // background and ring 1 is only 1/6. Inner rings are drawn later, so each one covers the one
    // before it.
    canvas.Brush.Color = BlendColor(shadowColor_, behind, ring, shadowSize_ + 1);
    canvas.RoundRect({ring, ring, body.Width, body.Height}, kCornerRadius, kClNone);
  }
  canvas.Brush.Color = Color() != kClNone ? Color() : behind;
  canvas.RoundRect(body, kCornerRadius, kClNone);
}

}  // namespace vd
