#pragma once
// A text label. The caption may hold line breaks ("\r\n" or "\n").

#include "widgets/Control.h"

namespace vd {

class TLabel : public TControl {
 public:
  using TControl::TControl;
  TControlKind Kind() const override { return TControlKind::Label; }

  // TextFlags for the caption inside the bounds (default: top-left).
  unsigned Alignment() const { return alignment_; }
  void SetAlignment(unsigned flags);
  // Without a colour of its own the label shows its parent through.
  bool Transparent() const { return Color() == kClNone; }

  bool OwnerDrawn() const override { return true; }
  void Paint(TCanvas& canvas) override;

 private:
  unsigned alignment_ = TextFlags::Left | TextFlags::Top;
};

}  // namespace vd
