#include "backends/linux/X11Display.h"

#include <algorithm>
#include <vector>

namespace vd {

namespace {

// Every connection of ours and the traps set on them. Xlib calls the error
// handler from inside the thread that made the failing request, which holds
// that display's mutex, so the trap it finds is the one of that thread.
std::mutex gTrapsMutex;
std::vector<::Display*> gDisplays;
std::vector<TX11ErrorTrap*> gTraps;
XErrorHandler gPreviousHandler = nullptr;

}  // namespace

int HandleX11Error(::Display* display, ::XErrorEvent* error) {
  XErrorHandler previous = nullptr;
  {
    std::lock_guard lock(gTrapsMutex);
    if (std::find(gDisplays.begin(), gDisplays.end(), display) != gDisplays.end()) {
      for (TX11ErrorTrap* trap : gTraps) {
        if (trap->display_ == display && error->serial >= trap->firstSerial_) trap->failed_ = true;
      }
      return 0;
    }
    previous = gPreviousHandler;
  }
  // Another part of the process uses Xlib too: its errors stay its own.
  return previous != nullptr ? previous(display, error) : 0;
}

TX11Display::TX11Display(const char* name) {
  static std::once_flag installed;
  std::call_once(installed, [] {
    XInitThreads();
    gPreviousHandler = XSetErrorHandler(HandleX11Error);
  });
  display_ = XOpenDisplay(name);
  if (display_ == nullptr) return;
  root_ = DefaultRootWindow(display_);
  std::lock_guard lock(gTrapsMutex);
  gDisplays.push_back(display_);
}

TX11Display::~TX11Display() {
  if (display_ == nullptr) return;
  XCloseDisplay(display_);
  std::lock_guard lock(gTrapsMutex);
  gDisplays.erase(std::remove(gDisplays.begin(), gDisplays.end(), display_), gDisplays.end());
}

::Atom TX11Display::Intern(const std::string& name) {
  auto it = atoms_.find(name);
  if (it != atoms_.end()) return it->second;
  const ::Atom atom = XInternAtom(display_, name.c_str(), False);
  if (atom != None) atoms_.emplace(name, atom);
  return atom;
}

TX11ErrorTrap::TX11ErrorTrap(::Display* display) : display_(display), firstSerial_(NextRequest(display)) {
  std::lock_guard lock(gTrapsMutex);
  gTraps.push_back(this);
}

TX11ErrorTrap::~TX11ErrorTrap() {
  std::lock_guard lock(gTrapsMutex);
  gTraps.erase(std::remove(gTraps.begin(), gTraps.end(), this), gTraps.end());
}

bool TX11ErrorTrap::Succeeded() {
  XSync(display_, False);
  std::lock_guard lock(gTrapsMutex);
  return !failed_;
}

}  // namespace vd
