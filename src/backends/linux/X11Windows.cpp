/*
 * Reads window properties and walks the X11 window tree to find client windows. Client windows are
 * told apart from window-manager frames by their WM_STATE property. Read wraps XGetWindowProperty,
 * TProperty frees the buffer it returns, and the cardinal and byte readers build on Read. Every
 * function uses display.Get() and Intern directly, so the caller holds the display's mutex.
 */
#include "backends/linux/X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace vd {

namespace {

// Owns the buffer XGetWindowProperty returns and frees it with XFree when it goes out of scope.
struct TProperty {
  ::Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned char* data = nullptr;
  ~TProperty() {
    if (data != nullptr) XFree(data);
  }
};

// Up to 4096 32-bit values: more than any property read here may hold.
bool Read(TX11Display& display, ::Window window, ::Atom property, ::Atom type, TProperty& out) {
  if (window == 0 || property == None) return false;
  unsigned long remaining = 0;
  const int status = XGetWindowProperty(display.Get(), window, property, 0, 4096, False, type, &out.type,
                                        &out.format, &out.count, &remaining, &out.data);
  // A missing property comes back with type None.
  return status == Success && out.type != None && out.data != nullptr;
}

// Window managers set WM_STATE on the client windows they manage, not on their frames.
bool HasWmState(TX11Display& display, ::Window window) {
  TProperty p;
  return Read(display, window, display.Intern("WM_STATE"), AnyPropertyType, p);
}

bool Matches(TX11Display& display, ::Window window, const std::string& className, const std::string& text) {
  XClassHint hint{};
  // Returns 0 when the window has no WM_CLASS.
  if (XGetClassHint(display.Get(), window, &hint) == 0) return false;
  const bool classMatches = hint.res_class != nullptr && className == hint.res_class;
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  if (!classMatches) return false;
  // Compared byte for byte, and only for an 8-bit WM_NAME.
  const std::optional<std::string> name = ReadBytes(display, window, XA_WM_NAME);
  return name && *name == text;
}

std::vector<::Window> ChildrenTopmostFirst(TX11Display& display, ::Window window) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<::Window> list;
  if (XQueryTree(display.Get(), window, &root, &parent, &children, &count) == 0) return list;
  list.assign(children, children + count);
  if (children != nullptr) XFree(children);
  // XQueryTree lists bottom to top.
  return {list.rbegin(), list.rend()};
}

}  // namespace

std::optional<uint32_t> ReadCardinal(TX11Display& display, ::Window window, const char* property,
                                     ::Atom type) {
  TProperty p;
  // Needs 32-bit format and at least one value.
  if (!Read(display, window, display.Intern(property), type, p) || p.format != 32 || p.count < 1) {
    return std::nullopt;
  }
  // Format 32 arrives as an array of long.
  return static_cast<uint32_t>(reinterpret_cast<const unsigned long*>(p.data)[0]);
}

std::vector<uint32_t> ReadCardinals(TX11Display& display, ::Window window, const char* property,
                                    ::Atom type) {
  TProperty p;
  std::vector<uint32_t> values;
  if (!Read(display, window, display.Intern(property), type, p) || p.format != 32) return values;
  const auto* longs = reinterpret_cast<const unsigned long*>(p.data);
  // Each long is cut to its low 32 bits, which hold the value.
  for (unsigned long i = 0; i < p.count; ++i) values.push_back(static_cast<uint32_t>(longs[i]));
  return values;
}

std::optional<std::string> ReadBytes(TX11Display& display, ::Window window, ::Atom property) {
  TProperty p;
  if (!Read(display, window, property, AnyPropertyType, p) || p.format != 8) return std::nullopt;
  // Takes p.count bytes, so embedded zero bytes are kept.
  return std::string(reinterpret_cast<const char*>(p.data), p.count);
}

::Window FindTopLevel(TX11Display& display, const std::string& className, const std::string& text) {
  // Searching topmost first returns the highest of several matches.
  for (::Window top : ChildrenTopmostFirst(display, display.Root())) {
    if (Matches(display, top, className, text)) return top;
    // A reparenting window manager puts each managed window into a frame.
    if (HasWmState(display, top)) continue;
    // A frame's client is looked for only one level down.
    for (::Window inner : ChildrenTopmostFirst(display, top)) {
      if (Matches(display, inner, className, text)) return inner;
    }
  }
  return 0;
}

::Window ClientWindowAt(TX11Display& display, int32_t rootX, int32_t rootY) {
  ::Window top = 0;
  int x = 0, y = 0;
  // Translating root to root yields the child of the root under the point.
  if (!XTranslateCoordinates(display.Get(), display.Root(), display.Root(), rootX, rootY, &x, &y, &top))
    return 0;
  // A top-level window that already carries WM_STATE is an unframed client.
  if (top == None || HasWmState(display, top)) return top;
  ::Window window = top;
  // Descends through frames until a child carries WM_STATE, at most kMaxWindowDepth levels.
  for (int depth = 0; depth < kMaxWindowDepth; ++depth) {
    ::Window child = None;
    if (!XTranslateCoordinates(display.Get(), display.Root(), window, rootX, rootY, &x, &y, &child) ||
        child == None) {
      break;
    }
    if (HasWmState(display, child)) return child;
    window = child;
  }
  // When no client is found, the root's child itself is returned.
  return top;
}

::Window TopLevelOf(TX11Display& display, ::Window window) {
  for (int depth = 0; depth < kMaxWindowDepth && window != 0; ++depth) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display.Get(), window, &root, &parent, &children, &count) == 0) return 0;
    if (children != nullptr) XFree(children);
    // A window whose parent is the root is top-level even without WM_STATE.
    if (parent == root || HasWmState(display, window)) return window;
    window = parent;
  }
  // Window 0, or a chain deeper than kMaxWindowDepth, gives 0.
  return 0;
}

}  // namespace vd
