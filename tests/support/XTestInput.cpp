/*
 * Opens the display named by $DISPLAY and fakes pointer and key events through the XTest
 * extension; every input call returns at once unless both the display and the extension were
 * found, and each ends with XSync so the server has the events before the call returns.
 */
#include "support/XTestInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace vd {

TXTestInput::TXTestInput() : display_(XOpenDisplay(nullptr)) {
  int event = 0, error = 0, major = 0, minor = 0;
  usable_ = display_ != nullptr && XTestQueryExtension(display_, &event, &error, &major, &minor) != 0;
}

TXTestInput::~TXTestInput() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::optional<TScreenPoint> TXTestInput::Origin(unsigned long window) {
  if (display_ == nullptr) return std::nullopt;
  int x = 0, y = 0;
  Window child = 0;
  // XTranslateCoordinates returns 0 when the window and the root lie on different screens.
  if (XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child) == 0)
    return std::nullopt;
  return TScreenPoint{x, y};
}

void TXTestInput::MoveTo(TScreenPoint p) {
  if (!usable_) return;
  // Screen -1 moves the pointer on the current screen.
  XTestFakeMotionEvent(display_, -1, p.X, p.Y, CurrentTime);
  XSync(display_, False);
}

void TXTestInput::Click(TScreenPoint p, unsigned button, int count) {
  if (!usable_) return;
  // The pointer is moved first so the presses land at p.
  MoveTo(p);
  for (int i = 0; i < count; ++i) {
    // Each count is one press and one release, so count 2 gives a double click.
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
  }
  XSync(display_, False);
}

void TXTestInput::Button(bool down) {
  if (!usable_) return;
  XTestFakeButtonEvent(display_, Button1, down ? True : False, CurrentTime);
  XSync(display_, False);
}

void TXTestInput::Key(const std::string& keysymName, bool shifted) {
  if (!usable_) return;
  // An unknown keysym name gives NoSymbol and then keycode 0, which the check below turns into no
  // event.
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysymName.c_str()));
  const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
  if (code == 0) return;
  // Shift is pressed before the key and released after it, so the key arrives shifted.
  if (shifted) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  if (shifted) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
  XSync(display_, False);
}

}  // namespace vd
