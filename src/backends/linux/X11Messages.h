#pragma once
// Window messages on the X11 wire, as the public client header documents
// them: a ClientMessage of format 32 with data.l[0] = wParam, data.l[1] =
// lParam and data.l[2] = the message number for a numbered message, 0 for a
// registered one. A registered message travels as the atom of its name and
// is known inside the program by an identifier 0xC000..0xFFFF, so it can
// never be mistaken for a numbered message whatever the atom's value.

#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backends/linux/X11Display.h"

namespace vd {

struct TWindowMessage {
  uint32_t Message = 0, WParam = 0, LParam = 0;
  friend bool operator==(const TWindowMessage&, const TWindowMessage&) = default;
};

class TX11Messages {
 public:
  static constexpr uint32_t kFirstRegistered = 0xC000;
  static constexpr uint32_t kLastRegistered = 0xFFFF;

  // Interns atoms through display, taking its mutex. Any thread.
  explicit TX11Messages(TX11Display& display);

  // The identifier of a registered message; the same for the same name; 0
  // when the name is empty, the atom cannot be had or the range is used up.
  uint32_t Register(const std::string& name);
  // The event that carries message to window; false for an identifier in the
  // registered range that was never handed out.
  bool Encode(::Window window, const TWindowMessage& message, XClientMessageEvent& event);
  // The message an event carries: a registered one, or one of the numbered
  // messages clients may send (1124..1126). Empty for any other client
  // message (the window manager's, an unregistered atom, another number, a
  // malformed one).
  std::optional<TWindowMessage> Decode(const XClientMessageEvent& event);

 private:
  TX11Display& display_;
  std::mutex mutex_;
  ::Atom numbered_ = None;
  std::map<std::string, uint32_t> byName_;
  std::vector<::Atom> atoms_;  // index = identifier - kFirstRegistered
  std::map<::Atom, uint32_t> byAtom_;
};

}  // namespace vd
