/*
 * Finds and drives windows on the X server for the end-to-end tests over one display connection
 * opened in the constructor. Recursive XQueryTree walks find a window by WM_CLASS class part and
 * WM_NAME or collect the viewable ones, one helper builds every client message, and attribute and
 * property reads answer visibility, pixel and atom questions. Every public method but Open returns
 * zero or empty, or does nothing, when the display could not be opened.
 */
#include "X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "VidedaDozavorPen.h"

namespace vd {

// XSetErrorHandler is process-wide, so this handler covers every Xlib connection in the test
// process, not only this one.
TX11Windows::TX11Windows() : display_(XOpenDisplay(nullptr)) {
  // Other clients' windows come and go between a listing and the next
  // request about them: such a request fails, and the test goes on.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

TX11Windows::~TX11Windows() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

namespace {

// Only the class part of WM_CLASS is compared; the instance name is fetched and freed but not
// used.
bool ClassIs(Display* display, Window window, const std::string& className) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) return false;
  const bool matches = hint.res_class != nullptr && className == hint.res_class;
  XFree(hint.res_name);
  XFree(hint.res_class);
  return matches;
}

}  // namespace

// Depth counts levels below the root's children: with the default 1, FindUnder checks the root's
// children, then each child's children at depth 0, which are checked but not descended into.
unsigned long TX11Windows::Find(const std::string& className, const std::string& name, int depth) {
  if (display_ == nullptr) return 0;
  return FindUnder(DefaultRootWindow(display_), className, name, depth);
}

std::vector<unsigned long> TX11Windows::Viewables(const std::string& className) {
  std::vector<unsigned long> found;
  if (display_ != nullptr) CollectViewables(DefaultRootWindow(display_), className, found);
  return found;
}

// Depth-first with no depth limit, descending even into windows whose class differs, so a program
// window wrapped in another client's window is still found; a parent is listed before its
// descendants.
void TX11Windows::CollectViewables(unsigned long parent, const std::string& className,
                                   std::vector<unsigned long>& out) {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display_, parent, &root, &up, &children, &count) == 0) return;
  for (unsigned int i = 0; i < count; ++i) {
    if (ClassIs(display_, children[i], className) && Viewable(children[i])) out.push_back(children[i]);
    CollectViewables(children[i], className, out);
  }
  if (children != nullptr) XFree(children);
}

// Returns the first match in XQueryTree's order and stops the loop there; a window without WM_NAME
// is never matched but its children are still searched while depth allows.
unsigned long TX11Windows::FindUnder(unsigned long parent, const std::string& className,
                                     const std::string& name, int depth) {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display_, parent, &root, &up, &children, &count) == 0) return 0;
  unsigned long found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    char* windowName = nullptr;
    if (ClassIs(display_, children[i], className) && XFetchName(display_, children[i], &windowName) != 0 &&
        windowName != nullptr) {
      if (name == windowName) found = children[i];
      XFree(windowName);
    }
    if (found == 0 && depth > 0) found = FindUnder(children[i], className, name, depth - 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// With an empty event mask and no propagation the message goes to the client that created the
// window; the flush sends it now rather than with a later request.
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

// The number rides in the third data word, after wParam and lParam.
void TX11Windows::SendNumbered(unsigned long window, uint32_t number, uint32_t wParam, uint32_t lParam) {
  if (display_ == nullptr) return;
  Send(window, XInternAtom(display_, pen::kNumberedMessageAtom, False), wParam, lParam, number);
}

// The ICCCM form: the protocol atom in the first word and the time in the second.
void TX11Windows::RequestClose(unsigned long window) {
  if (display_ == nullptr) return;
  Send(window, XInternAtom(display_, "WM_PROTOCOLS", False),
       static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False)), CurrentTime, 0);
}

// Sets focus and writes the root's _NET_ACTIVE_WINDOW as one 32-bit window, the two things a
// window manager does here.
void TX11Windows::SetActive(unsigned long window) {
  if (display_ == nullptr) return;
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  const Window active = window;
  XChangeProperty(display_, DefaultRootWindow(display_), XInternAtom(display_, "_NET_ACTIVE_WINDOW", False),
                  XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&active), 1);
  XFlush(display_);
}

// For a 200 by 100 window the pointer lands at (100, 50) in the window's own coordinates.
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

bool TX11Windows::SelectionOwned(const char* selection) {
  return display_ != nullptr && XGetSelectionOwner(display_, XInternAtom(display_, selection, False)) != None;
}

// At most 64 atoms are read; a missing property or one not in 32-bit format yields no names.
std::vector<std::string> TX11Windows::Atoms(unsigned long window, const char* property) {
  std::vector<std::string> names;
  if (display_ == nullptr) return names;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 64, False, XA_ATOM,
                         &type, &format, &count, &after, &data) != Success) {
    return names;
  }
  const auto* atoms = reinterpret_cast<const Atom*>(data);
  for (unsigned long i = 0; i < count && format == 32; ++i) {
    if (char* name = XGetAtomName(display_, atoms[i])) {
      names.emplace_back(name);
      XFree(name);
    }
  }
  if (data != nullptr) XFree(data);
  return names;
}

// Unlike Capture, an unmapped window gives no pixels, and the loops follow the image's size rather
// than the attributes'.
std::vector<uint32_t> TX11Windows::Pixels(unsigned long window) {
  std::vector<uint32_t> pixels;
  XWindowAttributes attributes{};
  if (display_ == nullptr || XGetWindowAttributes(display_, window, &attributes) == 0 ||
      attributes.map_state != IsViewable) {
    return pixels;
  }
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x)
      pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return pixels;
}

}  // namespace vd
