#pragma once
// Lets the user drag a borderless window by its own surface: a left press
// remembers the point, and a move with the button still held that is more
// than 3 pixels away from it in x or in y moves the window by the
// difference. Hooks the form's mouse handlers, calling on to the ones that
// were there; the form must outlive it.

#include "widgets/Form.h"

namespace vd {

class TClientMove {
 public:
  static constexpr int kThreshold = 3;

  explicit TClientMove(TForm& form);
  TClientMove(const TClientMove&) = delete;
  TClientMove& operator=(const TClientMove&) = delete;

 private:
  void MouseDown(TMouseButton button, int x, int y);
  void MouseMove(int x, int y);
  void MouseUp(TMouseButton button, int x, int y);

  TForm& form_;
  TControl::TMouseHandler chainedDown_, chainedUp_;
  std::function<void(int, int)> chainedMove_;
  bool down_ = false;
  int x0_ = 0, y0_ = 0;
};

}  // namespace vd
