#pragma once
// The one QApplication of a Qt test program, made on first use on the main
// thread. Without DISPLAY the tests run on the offscreen platform.

#include <QApplication>

namespace vd {

QApplication& TestApp();

}  // namespace vd
