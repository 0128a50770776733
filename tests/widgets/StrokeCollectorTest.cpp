/*
 * Feeds pen events through a SimInkCollector into the ink collector of a draw area and checks what
 * becomes a stroke. The tests cover points with their pressure and millisecond time, per-stroke
 * attributes and which child controls block a press. They also check what disabling or deleting
 * does and when the area asks for a repaint, and InkWidthPixels is tested on its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "backends/sim/SimClock.h"
#include "backends/sim/SimInk.h"
#include "widgets/FlatButton.h"
#include "widgets/Image.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

namespace vd {
namespace {

// A draw area: an image under a label and a button, as the panel has it.
struct InkFixture : ::testing::Test {
  InkFixture() {
    area.SetBounds(0, 0, 300, 300);
    image.SetBounds(0, 0, 300, 300);
    image.SetEnabled(false);
    label.SetBounds(10, 10, 100, 16);
    button.SetBounds(200, 4, 80, 24);
    collector = ink.CreateCollector(area);
    sim = ink.CollectorOn(area);
    collector->SetEnabled(true);
  }
  SimClock clock;
  // Members are built in declaration order, so the clock exists before the ink that holds it. The
  // collector is destroyed before the area and the ink, and sim is looked up only after the
  // collector is created.
  SimInk ink{clock};
  TPanel area{nullptr, "pnlDrawArea"};
  TImage image{&area, "imgDraw"};
  TLabel label{&area, "lblDrawArea"};
  TFlatButton button{&area, "btnClearImage"};
  std::unique_ptr<InkCollector> collector;
  SimInkCollector* sim = nullptr;
};

TEST_F(InkFixture, AStrokeRunsFromPressToReleaseWithTheLivePressureAndTheTime) {
  uint16_t live = 0;
  ink.LivePressure = [&] { return live; };
  collector->SetDrawingAttributes({0xFF0000, 200});
  std::vector<size_t> strokesSeenByTheEvent;
  collector->OnStroke = [&] { strokesSeenByTheEvent.push_back(collector->Strokes().size()); };

  live = 100;
  ASSERT_TRUE(sim->Down(20, 30));
  EXPECT_TRUE(collector->CollectingInk());
  clock.AdvanceUs(8000);
  live = 900;
  sim->Move(25, 32);
  sim->Move(40, 40, 2048);  // a pressure of its own wins
  EXPECT_TRUE(collector->Strokes().empty());
  sim->Up();

  EXPECT_FALSE(collector->CollectingInk());
  EXPECT_EQ(strokesSeenByTheEvent, std::vector<size_t>{1});
  ASSERT_EQ(collector->Strokes().size(), 1u);
  // A point is X, Y, pressure and the clock in whole milliseconds: 8000 microseconds read as 8. A
  // Move without a pressure of its own takes LivePressure, which is 900 here.
  EXPECT_EQ(collector->Strokes()[0], (TInkStroke{{20, 30, 100, 0}, {25, 32, 900, 8}, {40, 40, 2048, 8}}));
  // Each stroke keeps the attributes it was drawn with.
  collector->SetDrawingAttributes({0x0000FF, 53});
  // The clock was not reset, so this lone point carries time 8.
  sim->Down(50, 50, 10);
  sim->Up();
  ASSERT_EQ(sim->StrokeAttributes().size(), 2u);
  EXPECT_EQ(sim->StrokeAttributes()[0], (TInkDrawingAttributes{0xFF0000, 200}));
  EXPECT_EQ(sim->StrokeAttributes()[1], (TInkDrawingAttributes{0x0000FF, 53}));
  EXPECT_EQ(collector->Strokes()[1], (TInkStroke{{50, 50, 10, 8}}));  // a dot
}

TEST_F(InkFixture, WhereAPressStartsAStroke) {
  struct TCase {
    const char* name;
    int x, y;
    bool stroke;
  };
  const TCase cases[] = {
      {"on the disabled image", 150, 150, true},
      {"on a label", 20, 12, true},
      {"on the button", 210, 10, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sim->Down(c.x, c.y, 500), c.stroke);
    sim->Up();
  }
  button.SetEnabled(false);
  EXPECT_FALSE(sim->Down(210, 10, 500)) << "a disabled button is still a button";
  button.Hide();
  EXPECT_TRUE(sim->Down(210, 10, 500));
  sim->Up();
  // The three strokes come from the image, the label and the hidden button; the rejected presses
  // leave none.
  EXPECT_EQ(collector->Strokes().size(), 3u);
}

TEST_F(InkFixture, ADisabledCollectorTakesNothingAndDropsTheStrokeInHand) {
  int repaints = 0;
  area.SetObserver([&](TChange c) { repaints += c == TChange::Repaint; });
  sim->Down(10, 100, 500);
  sim->Move(20, 100, 500);
  collector->SetEnabled(false);
  EXPECT_FALSE(collector->CollectingInk());
  EXPECT_EQ(repaints, 1);  // the dropped ink is taken off the surface
  sim->Move(30, 100, 500);
  sim->Up();
  // While the collector is disabled a press starts nothing, and the Move and Up before this press
  // left no stroke behind.
  EXPECT_FALSE(sim->Down(10, 100, 500));
  EXPECT_TRUE(collector->Strokes().empty());
  EXPECT_TRUE(sim->CurrentStroke().empty());
}

TEST_F(InkFixture, DeletingStrokes) {
  for (int x : {10, 20, 30}) {
    sim->Down(x, 100, static_cast<uint16_t>(x));
    sim->Up();
  }
  int repaints = 0;
  // The observer is installed after the three strokes, so only the deletions count.
  // DeleteStroke(1) and DeleteStrokes each repaint once; the out-of-range index repaints nothing.
  area.SetObserver([&](TChange c) { repaints += c == TChange::Repaint; });
  collector->DeleteStroke(3);  // out of range: nothing happens
  EXPECT_EQ(collector->Strokes().size(), 3u);
  collector->DeleteStroke(1);
  ASSERT_EQ(collector->Strokes().size(), 2u);
  // Deleting index 1 moves the stroke drawn at x 30 down to index 1, and its attributes go with
  // it.
  EXPECT_EQ(collector->Strokes()[1][0].X, 30);
  EXPECT_EQ(sim->StrokeAttributes().size(), 2u);
  collector->DeleteStrokes();
  EXPECT_TRUE(collector->Strokes().empty());
  EXPECT_EQ(repaints, 2);
}

TEST(SimInk, CollectorsCanBeUnavailableAndRecognisersAreThoseInstalled) {
  SimClock clock;
  SimInk ink(clock);
  TPanel area(nullptr, "pnlDrawArea");
  ink.SetCollectorsAvailable(false);
  EXPECT_EQ(ink.CreateCollector(area), nullptr);
  ink.SetCollectorsAvailable(true);
  {
    auto collector = ink.CreateCollector(area);
    // The collector is registered for its area only while it lives, so leaving the block makes
    // CollectorOn return null.
    EXPECT_EQ(ink.CollectorOn(area), collector.get());
  }
  EXPECT_EQ(ink.CollectorOn(area), nullptr);
  EXPECT_EQ(ink.RecognizerCount(), 0u);
  // With no recogniser installed, an out-of-range index gives null.
  EXPECT_EQ(ink.Recognizer(0), nullptr);
}

TEST(InkWidth, FollowsThePressureAndNeverFallsBelowOnePixel) {
  struct TCase {
    double width;
    uint16_t pressure;
    double dpi, pixels;
  };
  const TCase cases[] = {
      {200, 2048, 96, 200 * 96 / 2540.0},  // 2 mm at full pressure
      {200, 1024, 96, 100 * 96 / 2540.0},
      {200, 60000, 96, 200 * 96 / 2540.0},  // beyond full counts as full
      {200, 100, 96, 1},
      {200, 0, 96, 1},
      {200, 2048, 192, 400 * 96 / 2540.0},
  };
  for (const TCase& c : cases) {
    // The width is in hundredths of a millimetre: pixels = width * min(pressure, 2048) / 2048 *
    // dpi / 2540, at least 1. For pressure 100 that is about 0.37, raised to 1.
    EXPECT_DOUBLE_EQ(InkWidthPixels(c.width, c.pressure, c.dpi), c.pixels) << c.pressure << " at " << c.dpi;
  }
}

}  // namespace
}  // namespace vd
