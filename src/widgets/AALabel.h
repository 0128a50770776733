#pragma once
// A large anti-aliased label: its caption placed by Alignment (centred by
// default) over the background colour, with a drop shadow ShadowOffset
// pixels down and right in ShadowColor and a one-pixel outline in
// OutlineColor (kClNone leaves either out). It never grows past its bounds.

#include "widgets/Control.h"

namespace vd {

class TAALabel : public TControl {
 public:
  using TControl::TControl;
  TControlKind Kind() const override { return TControlKind::AALabel; }

  unsigned Alignment() const { return alignment_; }
  void SetAlignment(unsigned flags) { SetLook(alignment_, flags); }
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor c) { SetLook(shadowColor_, c); }
  int ShadowOffset() const { return shadowOffset_; }
  void SetShadowOffset(int pixels) { SetLook(shadowOffset_, pixels); }
  TColor OutlineColor() const { return outlineColor_; }
  void SetOutlineColor(TColor c) { SetLook(outlineColor_, c); }

  bool OwnerDrawn() const override { return true; }
  void Paint(TCanvas& canvas) override;

 private:
  unsigned alignment_ = TextFlags::Centered;
  TColor shadowColor_ = kClGray;
  int shadowOffset_ = 3;
  TColor outlineColor_ = kClNone;
};

}  // namespace vd
