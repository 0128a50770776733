#pragma once
// Keys injected with XTest go down on the server's XTest keyboard, a slave
// of the core keyboard. The program repeats a held tablet key itself (first
// after 1000 ms, then every 100 ms), so the server must not repeat it as
// well, and the user's keyboards must keep their own repeat.
//
// The RepeatKeys control goes off on the XTest keyboard alone. A change of
// the core keyboard's controls (what `xset r on` or a desktop's keyboard
// settings do) reaches the master keyboard and every slave; it is announced,
// and the control goes off again on the XTest keyboard, and on the master
// too while the master holds the XTest keyboard's controls, which decide for
// the injected keys. Turning the master off turns its slaves off: the user's
// keyboards get their own setting back, and a key typed on them repeats as
// before. At the end the XTest keyboard gets back the setting it had.

#include <X11/Xlib.h>

namespace vd {

class TXTestRepeat {
 public:
  // The display's lock is held for the constructor, Take and the destructor.
  // Without XKB or the XInput extension it does nothing.
  explicit TXTestRepeat(::Display* display);
  ~TXTestRepeat();
  TXTestRepeat(const TXTestRepeat&) = delete;
  TXTestRepeat& operator=(const TXTestRepeat&) = delete;

  // The XInput id of the XTest keyboard; 0 when it was not found.
  int Device() const { return device_; }
  // An event read from the display: turns the repeat off again when it
  // announces that someone turned it on.
  void Take(const XEvent& event);

 private:
  void TurnOff();

  ::Display* display_;
  int device_ = 0;
  int master_ = 0;
  int xkbEventBase_ = -1;
  bool restore_ = false;  // the repeat was on when it was turned off
};

}  // namespace vd
