#pragma once
// An owner-drawn flat button: the face takes Color, HotColor while the mouse
// is over it, DownColor while it is pressed or Selected; a one-pixel border in
// BorderColor, rounded corners when Rounded; the caption centred; then the
// window's OnDrawFace paints over it (with the face size and the hot and down
// states). A press and a release of the left button inside it is a click.
// A disabled button keeps its colour and takes no clicks.

#include <functional>

#include "widgets/Control.h"

namespace vd {

class TFlatButton : public TControl {
 public:
  using TControl::TControl;
  TControlKind Kind() const override { return TControlKind::FlatButton; }

  TColor HotColor() const { return hotColor_; }
  void SetHotColor(TColor c) { SetLook(hotColor_, c); }
  TColor DownColor() const { return downColor_; }
  void SetDownColor(TColor c) { SetLook(downColor_, c); }
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor c) { SetLook(borderColor_, c); }
  bool Rounded() const { return rounded_; }
  void SetRounded(bool v) { SetLook(rounded_, v); }
  // A transparent button shows its parent until the mouse is over it or it is down.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v) { SetLook(transparent_, v); }
  // The pressed look kept after the mouse is released (the chosen one of a group).
  bool Selected() const { return selected_; }
  void SetSelected(bool v) { SetLook(selected_, v); }

  bool Hot() const { return hot_; }
  bool Down() const { return down_; }
  // The colour the face has now.
  TColor FaceColor() const;

  // Runs OnClick when enabled.
  void Click();

  std::function<void()> OnClick;
  // canvas, face width, face height, mouse over it, pressed.
  std::function<void(TCanvas&, int w, int h, bool hot, bool down)> OnDrawFace;

  bool OwnerDrawn() const override { return true; }
  void Paint(TCanvas& canvas) override;
  void MouseDown(TMouseButton button, int x, int y) override;
  void MouseUp(TMouseButton button, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;

 private:
  TColor hotColor_ = kClNone;
  TColor downColor_ = kClNone;
  TColor borderColor_ = kClNone;
  bool rounded_ = false;
  bool transparent_ = false;
  bool selected_ = false;
  bool hot_ = false;
  bool down_ = false;
};

}  // namespace vd
