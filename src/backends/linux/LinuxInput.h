#pragma once
// The Input port through XTest: key, button, wheel and motion events reach
// the X server in the order of the calls. Virtual keys are typed through the
// shared US tables (X11Keysyms.h); a character or key the keyboard mapping
// lacks is typed by binding its keysym to a spare keycode for a while. The
// server does not repeat the keys held down here (XTestRepeat.h): whoever
// holds them repeats them as the program's own key repeat does.

#include <X11/Xlib.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "backends/linux/X11Display.h"
#include "backends/linux/X11Monitors.h"
#include "backends/linux/XTestRepeat.h"
#include "platform/Input.h"

namespace vd {

class LinuxInput final : public Input {
 public:
  // monitors places absolute moves (see AbsoluteToRoot). displayName
  // nullptr: $DISPLAY. Without a server or XTest every call does nothing.
  explicit LinuxInput(TX11Monitors& monitors, const char* displayName = nullptr);
  // Gives the borrowed keycodes back to the keyboard mapping and the XTest
  // keyboard its repeat.
  ~LinuxInput() override;

  bool Valid() const { return xtest_; }

  void keybd_event(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extraInfo) override;
  void mouse_event(uint32_t flags, int32_t dx, int32_t dy, int32_t data, uintptr_t extraInfo) override;
  void SendUnicodeUnit(char16_t unit, bool keyUp) override;
  uint32_t MapVirtualKeyA(uint32_t code, uint32_t mapType) override;
  int16_t VkKeyScanA(char ch) override;

 private:
  // Display mutex held for all of these.
  void Key(KeySym keysym, bool down);
  ::KeyCode KeycodeFor(KeySym keysym);
  ::KeyCode BindSpare(KeySym keysym);
  void FindSpareKeycodes();
  void LoadMapping();
  void DrainEvents();

  TX11Monitors& monitors_;
  TX11Display display_;
  bool xtest_ = false;
  std::unique_ptr<TXTestRepeat> repeat_;  // with XTest only
  // The server's keyboard mapping, reloaded after it changes.
  std::vector<KeySym> mapping_;
  int minKeycode_ = 0, keysymsPerKeycode_ = 0;
  bool mappingStale_ = true;
  std::array<::KeyCode, 256> heldByVk_{};  // the keycode each pressed virtual key went down on
  // Keycodes with no keysym, lent to keysyms the mapping lacks; bindings in
  // the order of last use, so the one reused is the one typed longest ago
  // (a client may still be translating a recent one).
  std::vector<::KeyCode> spare_;
  bool spareSearched_ = false;
  std::vector<std::pair<KeySym, ::KeyCode>> bound_;
  char16_t highDown_ = 0, highUp_ = 0;  // a surrogate pair's first half
};

}  // namespace vd
