// Registers with the service as a pen client would, knowing only the public
// client header: finds the main window, registers a window of its own,
// sends numbered message 1124 with wParam 1, lParam 2, and prints the first
// data notification it receives. Prints "window <id> pid <pid>" first.
// Exit codes: 0 notified, 2 no main window, 3 no notification within 10 s.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "VidedaDozavorPen.h"

namespace {

bool IsMainWindow(Display* d, Window w) {
  XClassHint hint{};
  if (XGetClassHint(d, w, &hint) == 0) return false;
  const bool classMatches =
      hint.res_class != nullptr && std::strcmp(hint.res_class, vd::pen::kMainWindowClass) == 0;
  XFree(hint.res_name);
  XFree(hint.res_class);
  char* name = nullptr;
  const bool nameMatches = XFetchName(d, w, &name) != 0 && std::strcmp(name, vd::pen::kMainWindowText) == 0;
  if (name != nullptr) XFree(name);
  return classMatches && nameMatches;
}

Window FindMainWindow(Display* d) {
  Window root = 0, parent = 0, *children = nullptr, found = 0;
  unsigned count = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    if (IsMainWindow(d, children[i])) found = children[i];
  }
  if (children != nullptr) XFree(children);
  return found;
}

void Send(Display* d, Window to, Atom type, long wParam, long lParam, long number) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = to;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = wParam;
  e.xclient.data.l[1] = lParam;
  e.xclient.data.l[2] = number;
  XSendEvent(d, to, False, NoEventMask, &e);
}

int Run(Display* d) {
  const Window service = FindMainWindow(d);
  if (service == 0) return 2;
  const Window own = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const long pid = getpid();
  XChangeProperty(d, own, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  std::printf("window %lu pid %ld\n", own, pid);
  std::fflush(stdout);
  const Atom data = XInternAtom(d, vd::pen::kDataMessageName, False);
  Send(d, service, data, static_cast<long>(own), pid, 0);
  Send(d, service, XInternAtom(d, vd::pen::kNumberedMessageAtom, False), 1, 2, 1124);
  XFlush(d);
  for (;;) {
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == ClientMessage && e.xclient.window == own && e.xclient.message_type == data) {
        std::printf("notified %u %u\n", static_cast<uint32_t>(e.xclient.data.l[0]),
                    static_cast<uint32_t>(e.xclient.data.l[1]));
        return 0;
      }
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) return 3;
  }
}

}  // namespace

int main() {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 1;
  const int result = Run(d);
  XCloseDisplay(d);
  return result;
}
