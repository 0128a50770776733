/*
 * Writes X11 window properties through Qt's own xcb connection: WM_CLASS as two zero-terminated
 * strings, and _NET_WM_STATE extended with the skip-taskbar and skip-pager atoms while keeping the
 * states already there. Both functions return early when the platform is not xcb, and each change
 * is flushed so the request reaches the server at once.
 */
#include "ui/qt/QtX11Class.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace vd {

namespace {

xcb_connection_t* X11Connection() {
  // Other platform plugins have no xcb connection, so callers get null and do nothing.
  if (QGuiApplication::platformName() != "xcb") return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name),
                            nullptr),
      &std::free);
  // Without a reply the atom is XCB_ATOM_NONE.
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

void SetX11WindowClass(QWidget& window, const std::string& instance, const std::string& className) {
  // winId() comes before the connection check, so the native window is created even when nothing
  // is written.
  const WId id = window.winId();
  xcb_connection_t* const connection = X11Connection();
  if (connection == nullptr) return;
  // Two strings, each with its terminating zero.
  std::string value = instance;
  // Example: instance "a" and class "B" give "a\0B\0", four bytes, written in 8-bit format.
  value.push_back('\0');
  value += className;
  value.push_back('\0');
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(id), XCB_ATOM_WM_CLASS,
                      XCB_ATOM_STRING, 8, static_cast<uint32_t>(value.size()), value.data());
  xcb_flush(connection);
}

void SetX11SkipTaskbar(QWidget& window) {
  const auto id = static_cast<xcb_window_t>(window.winId());
  xcb_connection_t* const connection = X11Connection();
  if (connection == nullptr) return;
  const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
  std::vector<xcb_atom_t> atoms;
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024),
                             nullptr),
      &std::free);
  // Only a list of atoms in 32-bit format is kept; anything else leaves the list empty, so only
  // the two skip states are written.
  if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
    const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    atoms.assign(data, data + reply->value_len);
  }
  for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
    const xcb_atom_t atom = Atom(connection, name);
    // An atom already present is not added again, so repeated calls before each showing leave the
    // list the same.
    if (std::find(atoms.begin(), atoms.end(), atom) == atoms.end()) atoms.push_back(atom);
  }
  // Replaces the property with the merged list.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(atoms.size()), atoms.data());
  xcb_flush(connection);
}

}  // namespace vd
