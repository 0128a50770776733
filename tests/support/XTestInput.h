#pragma once
// Input as a person gives it, through the X server's test extension: the
// pointer moved to a point of the screen and the left button clicked there,
// keys pressed and released. The X server routes each event as it routes a
// real one (to the window under the pointer, to a grab, to the focus), which
// is what a toolkit's own test events skip.

#include <optional>
#include <string>

struct _XDisplay;

namespace vd {

struct TScreenPoint {
  int X = 0, Y = 0;
};

class TXTestInput {
 public:
  TXTestInput();  // opens $DISPLAY
  ~TXTestInput();
  TXTestInput(const TXTestInput&) = delete;
  TXTestInput& operator=(const TXTestInput&) = delete;

  // False without an X server or without its test extension.
  bool Usable() const { return usable_; }
  // Where the window's top-left corner lies on the screen.
  std::optional<TScreenPoint> Origin(unsigned long window);
  void MoveTo(TScreenPoint p);
  // count clicks of the pointer button (1 left, 3 right) at p.
  void Click(TScreenPoint p, unsigned button = 1, int count = 1);
  // The left button pressed or released where the pointer is (a drag).
  void Button(bool down);
  // One press and release of the key with this keysym name ("q", "Home",
  // "BackSpace"), with Shift held when shifted.
  void Key(const std::string& keysymName, bool shifted = false);

 private:
  _XDisplay* display_ = nullptr;
  bool usable_ = false;
};

}  // namespace vd
