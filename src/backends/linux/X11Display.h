#pragma once
// One Xlib connection, the lock that serialises its users, and the error
// trap. Xlib's default error handler ends the process; a window that vanished
// meanwhile or a bogus window id from another program must only fail the call
// that named it, so every connection opened here has its errors caught.

#include <X11/Xlib.h>

#include <mutex>
#include <string>
#include <unordered_map>

namespace vd {

class TX11Display {
 public:
  // name nullptr: $DISPLAY. Valid() is false when no server answers.
  explicit TX11Display(const char* name = nullptr);
  ~TX11Display();
  TX11Display(const TX11Display&) = delete;
  TX11Display& operator=(const TX11Display&) = delete;

  bool Valid() const { return display_ != nullptr; }
  ::Display* Get() const { return display_; }
  ::Window Root() const { return root_; }
  // Held around every use of Get() by a thread that does not own it alone.
  std::mutex& Mutex() { return mutex_; }
  // The atom of name, interned once per connection. Mutex held.
  ::Atom Intern(const std::string& name);

 private:
  ::Display* display_ = nullptr;
  ::Window root_ = 0;
  std::mutex mutex_;
  std::unordered_map<std::string, ::Atom> atoms_;
};

// Watches the requests made on display while it lives (the display's mutex
// held throughout). Errors they cause are recorded here instead of ending the
// process; errors of requests outside any trap are dropped.
class TX11ErrorTrap {
 public:
  explicit TX11ErrorTrap(::Display* display);
  ~TX11ErrorTrap();
  TX11ErrorTrap(const TX11ErrorTrap&) = delete;
  TX11ErrorTrap& operator=(const TX11ErrorTrap&) = delete;

  // Waits for the server to handle every request so far; true when none of
  // those made since the trap was set failed.
  bool Succeeded();

 private:
  friend int HandleX11Error(::Display*, ::XErrorEvent*);
  ::Display* display_;
  unsigned long firstSerial_;
  bool failed_ = false;
};

}  // namespace vd
