#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <memory>
#include <vector>

#include "backends/sim/SimClock.h"
#include "backends/sim/SimEventLoop.h"
#include "ui/qt/QtFormView.h"
#include "ui/qt/QtGraphics.h"
#include "ui/qt/QtInk.h"
#include "ui/qt/QtInkCollector.h"
#include "ui/qt/QtTestApp.h"
#include "widgets/FlatButton.h"
#include "widgets/Form.h"
#include "widgets/Image.h"
#include "widgets/Panel.h"

namespace vd {
namespace {

constexpr TColor kAreaColor = 15918295;
constexpr TColor kInkBlue = 0xFF0000;

// A window with a draw area as the panel has it: a disabled image filling
// it, and a button on top.
struct QtInkFixture : ::testing::Test {
  QtInkFixture() {
    TestApp();
    form.SetBounds(50, 50, 400, 340);
    area.SetBounds(20, 20, 329, 310);
    area.SetColor(kAreaColor);
    image.SetBounds(0, 0, 329, 310);
    image.SetEnabled(false);
    button.SetBounds(244, 4, 80, 24);
    button.SetColor(kClWhite);
    button.OnClick = [this] { ++clicks; };
    ink.LivePressure = [this] { return live; };
  }
  QWidget* ViewOf(QWidget& in, const char* name) { return in.findChild<QWidget*>(name); }
  // Presses at from, moves right in steps of 10 px with the pressure rising, releases.
  void Stroke(QWidget* on, QPoint from, std::vector<uint16_t> pressures) {
    live = pressures.front();
    QTest::mousePress(on, Qt::LeftButton, {}, from);
    for (size_t i = 1; i < pressures.size(); ++i) {
      live = pressures[i];
      QTest::mouseMove(on, from + QPoint(10 * static_cast<int>(i), 0));
    }
    QTest::mouseRelease(on, Qt::LeftButton, {},
                        from + QPoint(10 * static_cast<int>(pressures.size() - 1), 0));
  }
  // How many pixels of a column are mostly ink blue (smoothed edges count from half on).
  static int InkHeight(const QImage& shot, int x, int fromY, int toY) {
    int n = 0;
    for (int y = fromY; y < toY; ++y) {
      const QColor c = shot.pixelColor(x, y);
      n += c.blue() - c.red() > 100;
    }
    return n;
  }

  SimClock clock;
  SimEventLoop loop{clock};
  QtInk ink{clock, {}};
  TForm form{loop, "Panel", "TPanelTest"};
  TPanel area{&form, "pnlDrawArea"};
  TImage image{&area, "imgDraw"};
  TFlatButton button{&area, "btnClearImage"};
  uint16_t live = 0;
  int clicks = 0;
};

TEST_F(QtInkFixture, StrokesTakeTheLivePressureAndAreDrawnAsWideAsItIs) {
  QtFormView view(form);
  form.Show();
  auto collector = ink.CreateCollector(area);
  ASSERT_NE(collector, nullptr);
  collector->SetDrawingAttributes({kInkBlue, 200});
  collector->SetEnabled(true);
  int strokes = 0;
  collector->OnStroke = [&] { ++strokes; };
  QWidget* imageView = ViewOf(view, "imgDraw");
  ASSERT_NE(imageView, nullptr);

  // Presses on the disabled image reach the area through it.
  Stroke(imageView, {40, 150}, {100, 100, 400, 800, 1200, 1600, 2000, 2048, 2048, 2048, 2048, 2048, 2048});
  ASSERT_EQ(strokes, 1);
  ASSERT_EQ(collector->Strokes().size(), 1u);
  const TInkStroke& stroke = collector->Strokes()[0];
  ASSERT_EQ(stroke.size(), 13u);
  EXPECT_EQ(stroke[0], (TInkPoint{40, 150, 100, 0}));
  EXPECT_EQ(stroke[3].Pressure, 800);
  EXPECT_EQ(stroke[12].X, 160);

  // Thin at light touch, as wide as 2 mm at full pressure, over the image.
  const QImage shot = view.grab().toImage();
  const QPoint origin(20, 20);
  const int light = InkHeight(shot, origin.x() + 45, origin.y() + 130, origin.y() + 170);
  const int full = InkHeight(shot, origin.x() + 140, origin.y() + 130, origin.y() + 170);
  EXPECT_GE(light, 1);
  EXPECT_LE(light, 2);
  EXPECT_GE(full, 6);
  EXPECT_LE(full, 9);
  EXPECT_EQ(shot.pixelColor(origin + QPoint(100, 250)), ToQColor(kAreaColor));

  // The button stays a button: a click there draws nothing.
  QTest::mouseClick(ViewOf(view, "btnClearImage"), Qt::LeftButton, {}, QPoint(40, 12));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(collector->Strokes().size(), 1u);

  collector->DeleteStrokes();
  EXPECT_EQ(InkHeight(view.grab().toImage(), origin.x() + 140, origin.y() + 130, origin.y() + 170), 0);
}

TEST_F(QtInkFixture, ACollectorMadeBeforeTheViewBindsToItOnceItIsMade) {
  auto collector = ink.CreateCollector(area);
  ASSERT_NE(collector, nullptr);
  collector->SetEnabled(true);
  auto view = std::make_unique<QtFormView>(form);
  form.Show();
  QCoreApplication::processEvents();
  EXPECT_EQ(static_cast<QtInkCollector&>(*collector).View(), ViewOf(*view, "pnlDrawArea"));
  Stroke(ViewOf(*view, "imgDraw"), {40, 150}, {500, 500, 500});
  EXPECT_EQ(collector->Strokes().size(), 1u);
  // The view goes first; the collector outlives it without harm.
  view.reset();
  EXPECT_EQ(static_cast<QtInkCollector&>(*collector).View(), nullptr);
  collector->DeleteStrokes();
}

}  // namespace
}  // namespace vd
