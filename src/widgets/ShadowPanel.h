#pragma once
// A panel that seems to float over its parent: a rounded body of its colour,
// ShadowSize pixels narrower and lower than its bounds, over a soft shadow
// that fades from ShadowColor into the parent's colour towards the lower
// right. Holds other controls as a panel does.

#include "widgets/Control.h"

namespace vd {

class TShadowPanel : public TControl {
 public:
  static constexpr int kCornerRadius = 8;

  using TControl::TControl;
  TControlKind Kind() const override { return TControlKind::ShadowPanel; }

  int ShadowSize() const { return shadowSize_; }
  void SetShadowSize(int pixels);
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor c) { SetLook(shadowColor_, c); }
  // The body's rectangle in the panel's own coordinates.
  TRect Body() const { return {0, 0, Width() - shadowSize_, Height() - shadowSize_}; }

  bool OwnerDrawn() const override { return true; }
  void Paint(TCanvas& canvas) override;

 private:
  int shadowSize_ = 5;
  TColor shadowColor_ = kClGray;
};

// The colour weight/steps of the way from a to b (0: a, steps: b), per channel.
TColor BlendColor(TColor a, TColor b, int weight, int steps);

}  // namespace vd
