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
  endedByQuit_ = false;
  Show();
  BringToFront();
  if (!loop_.RunModal()) {
    // The loop was told to quit by someone else; the loop outside ends too.
    endedByQuit_ = true;
    if (modalResult_ == kMrNone) modalResult_ = kMrCancel;
  }
  modal_ = false;
  Hide();
  return modalResult_;
}

void TForm::SetModalResult(int result) {
  // One end per modal run.
  const bool ends = modal_ && modalResult_ == kMrNone && result != kMrNone;
  modalResult_ = result;
  if (ends) loop_.EndModal();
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

void TForm::CenterOnScreen(Desktop& desktop) {
  int32_t width = 0, height = 0;
  desktop.PrimaryScreenSize(width, height);
  SetBounds((width - Width()) / 2, (height - Height()) / 2, Width(), Height());
}

void TForm::Paint(TCanvas& canvas) {
  if (Color() != kClNone) {
    canvas.Brush.Color = Color();
    canvas.FillRect({0, 0, Width(), Height()});
  }
  if (OnPaint) OnPaint(canvas);
}

}  // namespace vd
