#include "X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "VidedaDozavorPen.h"

namespace vd {

TX11Windows::TX11Windows() : display_(XOpenDisplay(nullptr)) {}

TX11Windows::~TX11Windows() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

unsigned long TX11Windows::Find(const std::string& className, const std::string& name) {
  if (display_ == nullptr) return 0;
  return FindUnder(DefaultRootWindow(display_), className, name, 1);
}

unsigned long TX11Windows::FindUnder(unsigned long parent, const std::string& className,
                                     const std::string& name, int depth) {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display_, parent, &root, &up, &children, &count) == 0) return 0;
  unsigned long found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    XClassHint hint{};
    bool classMatches = false;
    if (XGetClassHint(display_, children[i], &hint) != 0) {
      classMatches = hint.res_class != nullptr && className == hint.res_class;
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
    char* windowName = nullptr;
    if (classMatches && XFetchName(display_, children[i], &windowName) != 0 && windowName != nullptr) {
      if (name == windowName) found = children[i];
      XFree(windowName);
    }
    if (found == 0 && depth > 0) found = FindUnder(children[i], className, name, depth - 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

void TX11Windows::Send(unsigned long window, unsigned long type, long l0, long l1, long l2) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = l0;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  XSendEvent(display_, window, False, NoEventMask, &e);
  XFlush(display_);
}

void TX11Windows::SendNumbered(unsigned long window, uint32_t number, uint32_t wParam, uint32_t lParam) {
  if (display_ == nullptr) return;
  Send(window, XInternAtom(display_, pen::kNumberedMessageAtom, False), wParam, lParam, number);
}

void TX11Windows::RequestClose(unsigned long window) {
  if (display_ == nullptr) return;
  Send(window, XInternAtom(display_, "WM_PROTOCOLS", False),
       static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False)), CurrentTime, 0);
}

void TX11Windows::SetActive(unsigned long window) {
  if (display_ == nullptr) return;
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  const Window active = window;
  XChangeProperty(display_, DefaultRootWindow(display_), XInternAtom(display_, "_NET_ACTIVE_WINDOW", False),
                  XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&active), 1);
  XFlush(display_);
}

void TX11Windows::PointAt(unsigned long window) {
  if (display_ == nullptr) return;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return;
  XWarpPointer(display_, None, window, 0, 0, 0, 0, attributes.width / 2, attributes.height / 2);
  XFlush(display_);
}

bool TX11Windows::Viewable(unsigned long window) {
  if (display_ == nullptr) return false;
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

long TX11Windows::Pixel(unsigned long window, int x, int y) {
  if (display_ == nullptr) return -1;
  XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return -1;
  const long pixel = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF);
  XDestroyImage(image);
  return pixel;
}

}  // namespace vd
