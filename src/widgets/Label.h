#pragma once
// A text label. The caption may hold line breaks ("\r\n" or "\n"). An
// AutoSize label (the default) is as large as its text needs: the view widens
// it past its bounds when the text is longer.

#include "widgets/Control.h"

namespace vd {

class TLabel : public TControl {
 public:
  using TControl::TControl;
  TControlKind Kind() const override { return TControlKind::Label; }

  // TextFlags for the caption inside the bounds (default: top-left).
  unsigned Alignment() const { return alignment_; }
  void SetAlignment(unsigned flags);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  // Without a colour of its own the label shows its parent through.
  bool Transparent() const { return Color() == kClNone; }

  bool OwnerDrawn() const override { return true; }
  void Paint(TCanvas& canvas) override;

 private:
  unsigned alignment_ = TextFlags::Left | TextFlags::Top;
  bool autoSize_ = true;
};

}  // namespace vd
