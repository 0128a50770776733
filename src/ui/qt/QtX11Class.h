#pragma once
// The X11 WM_CLASS of a top-level widget, by which other processes find a
// window of this program. Without an X11 connection (other platforms,
// offscreen) nothing happens.

#include <QWidget>

#include <string>

namespace vd {

// Creates the native window if it does not exist yet, so a hidden window can be found too.
void SetX11WindowClass(QWidget& window, const std::string& instance, const std::string& className);

}  // namespace vd
