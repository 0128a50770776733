#pragma once
// What other X11 clients see of a top-level widget: its WM_CLASS, by which
// other processes find a window of this program, and the window states that
// keep it off taskbars and pagers. Without an X11 connection (other
// platforms, offscreen) nothing happens.

#include <QWidget>

#include <string>

namespace vd {

// Creates the native window if it does not exist yet, so a hidden window can be found too.
void SetX11WindowClass(QWidget& window, const std::string& instance, const std::string& className);

// Adds _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER to a window
// that is not mapped. The window manager drops _NET_WM_STATE when a window is
// withdrawn, and Qt keeps the states it finds when it maps one, so this is
// called before every showing.
void SetX11SkipTaskbar(QWidget& window);

}  // namespace vd
