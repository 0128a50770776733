/*
 * Takes over the form's three mouse handlers, keeping the old ones and calling them after its own
 * work, so it can track a drag from left press to release.
 */
#include "handwriting/ClientMove.h"

#include <cstdlib>
#include <utility>

namespace vd {

TClientMove::TClientMove(TForm& form)
    : form_(form),
      chainedDown_(std::move(form.OnMouseDown)),
      chainedUp_(std::move(form.OnMouseUp)),
      chainedMove_(std::move(form.OnMouseMove)) {
  // The lambdas hold this, so the form calls into this object for as long as they stay installed.
  form.OnMouseDown = [this](TMouseButton b, int x, int y) { MouseDown(b, x, y); };
  form.OnMouseMove = [this](int x, int y) { MouseMove(x, y); };
  form.OnMouseUp = [this](TMouseButton b, int x, int y) { MouseUp(b, x, y); };
}

void TClientMove::MouseDown(TMouseButton button, int x, int y) {
  if (button == TMouseButton::Left) {
    down_ = true;
    x0_ = x;
    y0_ = y;
  }
  if (chainedDown_) chainedDown_(button, x, y);
}

void TClientMove::MouseMove(int x, int y) {
  // The point stays where it was pressed in the window, which follows it.
  if (down_ && (std::abs(x - x0_) > kThreshold || std::abs(y - y0_) > kThreshold)) {
    // Press at (10,10) and move to (14,10): 4 is more than 3, so the window moves 4 pixels right.
    form_.SetBounds(form_.Left() + x - x0_, form_.Top() + y - y0_, form_.Width(), form_.Height());
  }
  if (chainedMove_) chainedMove_(x, y);
}

void TClientMove::MouseUp(TMouseButton button, int x, int y) {
  if (button == TMouseButton::Left) down_ = false;
  if (chainedUp_) chainedUp_(button, x, y);
}

}  // namespace vd
