/*
 * Shows a form holding one pressure chart through QtFormView and checks its drawing and its
 * context menu. The fixture sets the range from -100 to 8192, the tick and grid counts and the
 * colours before any test runs. The test fills the chart at full scale and samples pixels at
 * chart-relative points; the menu is then opened by a synchronous event, so the click on its item
 * is queued beforehand on a zero-delay timer.
 */
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "backends/sim/SimClock.h"
#include "backends/sim/SimEventLoop.h"
#include "ui/qt/QtFormView.h"
#include "ui/qt/QtGraphics.h"
#include "ui/qt/QtTestApp.h"
#include "widgets/Form.h"
#include "widgets/HeartMachine.h"

namespace vd {
namespace {

constexpr TColor kBackground = 15918295, kGrid = 7369072, kRed = 0x0000FF;

struct QtChartFixture : ::testing::Test {
  QtChartFixture() {
    TestApp();
    form.SetBounds(40, 40, 300, 240);
    chart.SetBounds(10, 10, 281, 217);
    chart.Min = -100;
    chart.Max = 8192;
    chart.SetHTickCount(51);
    chart.SetHGridCount(20);
    chart.SerialLineWidth = 4;
    chart.SetColorBackground(kBackground);
    chart.SetColorGrid(kGrid);
  }
  SimClock clock;
  SimEventLoop loop{clock};
  TForm form{loop, "Chart", "TChartTest"};
  THeartMachine chart{&form, "PressureLine"};
};

TEST_F(QtChartFixture, ShowsTheTraceOverTheGridAndItsMenuHidesTheSeries) {
  QtFormView view(form);
  form.Show();
  // Sixty values at the maximum 8192 place the trace on the top edge across the chart.
  for (int i = 0; i < 60; ++i) chart.AddValue(0, 8192, "Pressure");
  QWidget* widget = view.findChild<QWidget*>("PressureLine");
  ASSERT_NE(widget, nullptr);
  EXPECT_TRUE(widget->testAttribute(Qt::WA_OpaquePaintEvent));

  QImage shot = view.grab().toImage();
  const QPoint at(10, 10);
  EXPECT_EQ(shot.pixelColor(at + QPoint(140, 1)), ToQColor(kRed));  // full pressure: the top edge
  EXPECT_EQ(shot.pixelColor(at + QPoint(140, 100)), ToQColor(kBackground));
  EXPECT_EQ(shot.pixelColor(at + QPoint(140, 216)), ToQColor(kGrid));  // the last row of the grid

  // The menu's one item, for "Pressure", hides the series.
  QTimer::singleShot(0, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    QWidget* item = menu->findChildren<QWidget*>().value(0);
    ASSERT_NE(item, nullptr);
    // The item must be at least 10 px wider than its text.
    EXPECT_GE(item->width(), 10 + TextExtent(TFont{}, "Pressure").width());
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(5, 5));
  });
  QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(50, 50), widget->mapToGlobal(QPoint(50, 50)));
  QApplication::sendEvent(widget, &open);
  // The click on the item has been handled by the time sendEvent returns.
  EXPECT_FALSE(chart.SeriesVisible(0));
  shot = view.grab().toImage();
  EXPECT_EQ(shot.pixelColor(at + QPoint(140, 1)), ToQColor(kBackground));
}

}  // namespace
}  // namespace vd
