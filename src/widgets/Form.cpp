#include "widgets/Form.h"

#include <utility>

namespace vd {

TForm::TForm(EventLoop& loop, std::string name, std::string className)
    : TControl(nullptr, std::move(name)), loop_(loop), className_(std::move(className)) {
  TControl::SetVisible(false);
}

void TForm::SetVisible(bool visible) {
  if (visible == Visible()) return;
  if (!visible) {
    TControl::SetVisible(false);
    if (OnHide) OnHide();
    return;
  }
  // OnShow places and fills the form before the view maps it, so it never
  // shows at one place and jumps to another. OnShow may hide it again.
  StoreVisible(true);
  if (OnShow) OnShow();
  if (Visible()) Notify(TChange::Visible);
}

int TForm::ShowModal() {
  if (modal_) return kMrCancel;
  modal_ = true;
  modalResult_ = kMrNone;
  Show();
  BringToFront();
  loop_.Run();
  if (modalResult_ == kMrNone) {
    // The loop was told to quit by someone else: end here and let the loop
    // outside see the quit too.
    modalResult_ = kMrCancel;
    loop_.Quit();
  }
  modal_ = false;
  Hide();
  return modalResult_;
}

void TForm::SetModalResult(int result) {
  // One quit per modal run: a second would end the loop outside.
  const bool ends = modal_ && modalResult_ == kMrNone && result != kMrNone;
  modalResult_ = result;
  if (ends) loop_.Quit();
}

void TForm::Close() {
  TCloseAction action = TCloseAction::Hide;
  if (OnClose) OnClose(action);
  if (action == TCloseAction::None) return;
  if (modal_) {
    if (modalResult_ == kMrNone) SetModalResult(kMrCancel);
  } else {
    Hide();
  }
}

void TForm::Paint(TCanvas& canvas) {
  if (Color() != kClNone) {
    canvas.Brush.Color = Color();
    canvas.FillRect({0, 0, Width(), Height()});
  }
  if (OnPaint) OnPaint(canvas);
}

}  // namespace vd
