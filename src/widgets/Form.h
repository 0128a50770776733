#pragma once
// A top-level window: its bounds are its position on the desktop and its
// client size; Caption is the window text. Showing runs OnShow before the
// view shows the window; hiding runs OnHide after it hid it. ShowModal shows
// the form and runs the event loop's modal loop until ModalResult is set (or
// the loop is told to quit), then hides it.
// A form starts hidden and borderless (as every window of the program is),
// not on top, opaque.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Desktop.h"
#include "platform/EventLoop.h"
#include "widgets/Control.h"

namespace vd {

constexpr int kMrNone = 0;
constexpr int kMrOk = 1;
constexpr int kMrCancel = 2;

class TForm : public TControl {
 public:
  enum class TCloseAction { None, Hide };

  // className names the window to other processes where the desktop has such names.
  TForm(EventLoop& loop, std::string name, std::string className);
  TControlKind Kind() const override { return TControlKind::Form; }
  const std::string& ClassName() const { return className_; }

  bool Borderless() const { return borderless_; }
  void SetBorderless(bool v) { SetStyle(borderless_, v); }
  bool StayOnTop() const { return stayOnTop_; }
  void SetStayOnTop(bool v) { SetStyle(stayOnTop_, v); }
  // Never takes the keyboard focus from other applications.
  bool NoActivate() const { return noActivate_; }
  void SetNoActivate(bool v) { SetStyle(noActivate_, v); }
  // 0..255; 255 is opaque.
  uint8_t AlphaBlend() const { return alpha_; }
  void SetAlphaBlend(uint8_t alpha) { SetStyle(alpha_, alpha); }

  void SetVisible(bool visible) override;

  // Runs a nested loop; returns the modal result (kMrCancel when the loop was
  // told to quit, which then ends the loop outside as well).
  int ShowModal();
  bool Modal() const { return modal_; }
  // The last modal run ended because the loop was told to quit: the program
  // is ending.
  bool ModalEndedByQuit() const { return endedByQuit_; }
  int ModalResult() const { return modalResult_; }
  // A non-zero result ends a modal run.
  void SetModalResult(int result);
  // OnClose may keep the form open (None); otherwise a modal form ends with
  // kMrCancel unless it has a result, and a form that is not modal hides.
  void Close();

  // Places the form in the middle of the desktop's primary screen.
  void CenterOnScreen(Desktop& desktop);

  // Start moving the window with the mouse (call from a mouse-down handler).
  void BeginMove() { Notify(TChange::RequestMove); }
  void BringToFront() { Notify(TChange::RequestRaise); }

  std::function<void()> OnShow;
  std::function<void()> OnHide;
  std::function<void(TCloseAction&)> OnClose;
  // Paints over the background colour.
  std::function<void(TCanvas&)> OnPaint;

  bool OwnerDrawn() const override { return true; }
  void Paint(TCanvas& canvas) override;

 private:
  template <typename T>
  void SetStyle(T& field, T value) {
    if (field == value) return;
    field = value;
    Notify(TChange::State);
  }

  EventLoop& loop_;
  std::string className_;
  bool borderless_ = true;
  bool stayOnTop_ = false;
  bool noActivate_ = false;
  uint8_t alpha_ = 255;
  bool modal_ = false;
  int modalResult_ = kMrNone;
  bool endedByQuit_ = false;
};

}  // namespace vd
