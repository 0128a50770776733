#pragma once
// The chart's widget. It paints the chart into an off-screen pixmap and
// copies that to the screen at once, and is opaque, so that updates ten
// times a second never flicker. A right click opens the series menu, whose
// items the chart draws itself; the hint is the chart's, and follows the
// mouse while it is shown.

#include <QWidget>

#include "widgets/HeartMachine.h"

namespace vd {

QWidget* CreateHeartMachineView(THeartMachine& model, QWidget* parent);

}  // namespace vd
