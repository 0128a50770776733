#pragma once
// The one QApplication of a Qt test program, made on first use on the main
// thread, on an X server of the program's own; on the offscreen platform
// where no Xvfb can be started (a failure where one is required).

#include <QApplication>

namespace vd {

QApplication& TestApp();

}  // namespace vd
