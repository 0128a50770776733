#pragma once
// A panel: a coloured rectangle that holds other controls and may show a
// centred caption. A group box is a framed panel with its caption on the frame.

#include "widgets/Control.h"

namespace vd {

class TPanel : public TControl {
 public:
  using TControl::TControl;
  TControlKind Kind() const override { return TControlKind::Panel; }
  bool OwnerDrawn() const override { return true; }
  void Paint(TCanvas& canvas) override;
};

class TGroupBox : public TControl {
 public:
  using TControl::TControl;
  TControlKind Kind() const override { return TControlKind::GroupBox; }
};

// A surface whose whole look is drawn by its OnPaint handler.
class TPaintBox : public TControl {
 public:
  using TControl::TControl;
  TControlKind Kind() const override { return TControlKind::PaintBox; }
  bool OwnerDrawn() const override { return true; }
  void Paint(TCanvas& canvas) override {
    if (OnPaint) OnPaint(canvas);
  }
  std::function<void(TCanvas&)> OnPaint;
};

}  // namespace vd
