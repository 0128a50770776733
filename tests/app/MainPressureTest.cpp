/*
 * Exercises the main window's pressure panel and its drawing area, driving a simulated pen, ink
 * platform and event loop through the MainFixture. Pen pressure reaches the window through
 * dispatched reports and is smoothed into PressureValue. A 100 ms timer copies that value to the
 * label, bar and trace only while the panel is shown. The drawing area uses an ink collector when
 * one is available and otherwise draws with the mouse, taking its line width from PressureValue.
 * Each test calls ShowPanel after SetUp has pointed the system folders at a fresh temporary
 * folder.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFixture.h"
#include "support/TempFolder.h"

namespace vd {
namespace {

using TKind = TDrawCommand::TKind;
// Fill colour of the cleared drawing area, as the FillRect checks expect it.
constexpr TColor kAreaColor = 15918295;

// The panel shown once, with or without ink on the desktop.
class PressureTest : public MainFixture {
 protected:
  // Points the program and user folders into the temporary folder before any window is created, so
  // each test starts from empty folders.
  void SetUp() override {
    MainFixture::SetUp();
    sim.system.SetFolders(folder.Root(), folder.Path("user"));
  }
  // Creates the window, opens the panel through its menu item and drains the loop, so the work
  // that showing queues has run before any check.
  void ShowPanel() {
    Create();
    main->MenuShowClick();
    sim.loop.RunPending();
  }
  // Null when no collector is attached to the drawing area, as on an old system or with collectors
  // switched off.
  SimInkCollector* Collector() { return ink.CollectorOn(main->pnlDrawArea); }
  // The newest trace point's height.
  int TraceY() {
    // Paints the trace onto a fresh canvas and takes the first polyline it draws; -1 means no
    // polyline was drawn.
    TCanvas canvas;
    main->PressureLine.Paint(canvas);
    const auto it = std::find_if(canvas.Commands().begin(), canvas.Commands().end(),
                                 [](const TDrawCommand& c) { return c.Kind == TKind::Polyline; });
    return it == canvas.Commands().end() ? -1 : it->Points.front().Y;
  }
  // Null when the mouse area's canvas has drawn nothing.
  const TDrawCommand* LastDrawn() {
    const auto& commands = main->imgDraw.Canvas().Commands();
    return commands.empty() ? nullptr : &commands.back();
  }

  TTempFolder folder;
};

TEST_F(PressureTest, TheReadoutFollowsThePenEvery100msWhileThePanelIsShown) {
  ShowPanel();
  EXPECT_EQ(main->lblPressure.Caption(), "0");
  EXPECT_EQ(main->pbPressure.Min(), -100);
  EXPECT_EQ(main->pbPressure.Max(), 8192);
  // A stroke of rising pressure: each tick shows the pressure the pen has then.
  struct TCase {
    uint16_t raw;
    uint32_t value;
  };
  // The stored value is four times the raw pressure: 300 shows as 1200, and 2048 shows as 8192,
  // the top of the bar.
  for (const TCase c : {TCase{300, 1200}, {2048, 8192}}) {
    while (main->PressureValue / 4 != c.value / 4) DispatchPressure(c.raw);  // smoothing catches up
    sim.loop.AdvanceBy(100);
    EXPECT_EQ(main->lblPressure.Caption(), std::to_string(main->PressureValue));
    EXPECT_EQ(main->pbPressure.Position(), static_cast<int>(main->PressureValue.load()));
    // Channel 0's newest sample holds the same value as the label.
    EXPECT_EQ(main->PressureLine.Values(0)[THeartMachine::kNewest],
              static_cast<int32_t>(main->PressureValue));
  }
  // Full pressure: a full bar, 8192 and the trace at the top edge.
  EXPECT_EQ(main->lblPressure.Caption(), "8192");
  EXPECT_EQ(main->pbPressure.Position(), main->pbPressure.Max());
  EXPECT_EQ(TraceY(), 0);
  // A report with zero pressure; the next tick drops the readout back to 0.
  Dispatch(0xC0, 1000, 1000, 0);
  sim.loop.AdvanceBy(100);
  EXPECT_EQ(main->lblPressure.Caption(), "0");
  EXPECT_EQ(TraceY(), 213);  // the scale starts at -100: just above the bottom edge

  // Hidden, the readout rests.
  main->Hide();
  // Full pressure is dispatched while hidden, then ten ticks' worth of time passes; the timer is
  // off, so the label keeps its last value.
  DispatchPressure(2048);
  sim.loop.AdvanceBy(1000);
  EXPECT_EQ(main->lblPressure.Caption(), "0");
  EXPECT_FALSE(main->tmrPressureLine.Enabled());
}

TEST_F(PressureTest, WithInkTheAreaCollectsBlueStrokesWithTheDispatchersPressure) {
  ShowPanel();
  ASSERT_NE(main->DrawAreaInk, nullptr);
  SimInkCollector* collector = Collector();
  ASSERT_NE(collector, nullptr);
  EXPECT_EQ(collector->DrawingAttributes(), (TInkDrawingAttributes{0xFF0000, 200}));
  EXPECT_TRUE(collector->Enabled());
  // With a collector the mouse image stays disabled and InkUnavailable stays false.
  EXPECT_FALSE(main->imgDraw.Enabled());
  EXPECT_FALSE(main->InkUnavailable);
  EXPECT_TRUE(main->chkHandWritingRecognizer.Visible());

  DispatchPressure(300);
  collector->Down(40, 150);
  DispatchPressure(2048);  // smoothed: (2 * 300 + 2048) / 3
  collector->Move(50, 150);
  collector->Up();
  ASSERT_EQ(collector->Strokes().size(), 1u);
  // The first point takes the pressure dispatched before it unchanged, in raw units rather than
  // the readout's fourfold value.
  EXPECT_EQ(collector->Strokes()[0][0].Pressure, 300);
  // (2 * 300 + 2048) / 3 = 2648 / 3, which integer division cuts to 882.
  EXPECT_EQ(collector->Strokes()[0][1].Pressure, 882);

  // The first move over the area hides its labels, whatever draws on it.
  main->pnlDrawArea.MouseMove(100, 100);
  EXPECT_FALSE(main->lblNotice.Visible());
  EXPECT_FALSE(main->lblDrawArea.Visible());
}

TEST_F(PressureTest, HandwritingIsOfferedOnlyWithAChineseRecogniser) {
  struct TCase {
    const char* name;
    std::vector<std::string> recognizers;
    bool offered;
  };
  const TCase cases[] = {
      {"none", {}, false},
      {"English alone", {"English"}, false},
      {"English and Chinese", {"English", kChineseRecognizerName}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before each creation, so whether the switch shows depends on the recognisers alone.
    registry.SetValue(kRoot, kKey, "EnableHandWritingRecognizer", uint32_t{1});  // the user's choice: on
    // Each case gets a fresh ink platform on the simulation's clock, holding only the listed
    // recognisers.
    SimInk only(sim.clock);
    for (const std::string& name : c.recognizers)
      only.AddRecognizer(std::make_unique<TNamedRecognizer>(name));
    // The platform must point at it before ShowPanel creates the window.
    sim.platform.ink = &only;
    ShowPanel();
    // The collector is attached in every case, because drawing ink does not depend on a
    // recogniser.
    EXPECT_NE(only.CollectorOn(main->pnlDrawArea), nullptr);
    EXPECT_EQ(main->chkHandWritingRecognizer.Visible(), c.offered);
    EXPECT_EQ(main->chkHandWritingRecognizer.Checked(), c.offered);
    // When the switch is not offered, the stored choice falls to 0 even though the registry said
    // 1.
    EXPECT_EQ(main->MyRegistry->EnableHandWritingRecognizer, c.offered ? 1 : 0);
    // Dropping the switch is no change of the user's to apply.
    EXPECT_FALSE(main->tmrApply.Enabled());
    // The SimInk declared in this iteration leaves scope at its end, so the window has to be
    // destroyed first.
    main.reset();  // before its ink
  }
}

TEST_F(PressureTest, WithoutInkTheMouseDrawsAsWideAsThePressure) {
  ink.SetCollectorsAvailable(false);
  ShowPanel();
  // With collectors unavailable there is no ink object, InkUnavailable is set and the mouse image
  // draws instead.
  EXPECT_EQ(main->DrawAreaInk, nullptr);
  EXPECT_TRUE(main->InkUnavailable);
  EXPECT_TRUE(main->imgDraw.Enabled());
  EXPECT_FALSE(main->chkHandWritingRecognizer.Visible());
  EXPECT_FALSE(main->chkHandWritingRecognizer.Checked());
  EXPECT_EQ(main->MyRegistry->EnableHandWritingRecognizer, 0);

  main->imgDraw.MouseDown(TMouseButton::Left, 10, 10);
  struct TCase {
    uint32_t pressure;
    int width;
  };
  int x = 10;
  for (const TCase c :
       {TCase{0, 0}, {1, 1}, {100, 1}, {255, 1}, {256, 1}, {511, 1}, {512, 2}, {8191, 31}, {8192, 32}}) {
    main->PressureValue = c.pressure;
    // Each move draws one line from the previous point to a new one five pixels further right.
    main->imgDraw.MouseMove(x += 5, 20);
    const TDrawCommand* line = LastDrawn();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->Kind, TKind::Line);
    EXPECT_EQ(line->PenWidth, c.width) << c.pressure;
    EXPECT_EQ(line->Color, 0xFF0000u);
    EXPECT_EQ(line->Points[1], (TPoint{x, 20}));
  }
  main->imgDraw.MouseUp(TMouseButton::Left, x, 20);
  // Counted after the button is released, because a move without a held button must not add to it.
  const size_t drawn = main->imgDraw.Canvas().Commands().size();
  main->imgDraw.MouseMove(200, 200);
  EXPECT_EQ(main->imgDraw.Canvas().Commands().size(), drawn);  // no button: no line
}

TEST_F(PressureTest, TheFirstMoveClearsTheAreaAndHidesItsLabelsWithoutAButton) {
  ink.SetCollectorsAvailable(false);
  ShowPanel();
  // A picture loaded into the area keeps the notice label showing until the first move.
  main->imgDraw.SetPictureFile(folder.Path("old.png"));
  EXPECT_TRUE(main->lblNotice.Visible());
  main->imgDraw.MouseMove(30, 40);
  EXPECT_FALSE(main->lblNotice.Visible());
  EXPECT_FALSE(main->lblDrawArea.Visible());
  EXPECT_EQ(main->imgDraw.PictureFile(), "");
  const auto& commands = main->imgDraw.Canvas().Commands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].Kind, TKind::FillRect);
  // TRect holds left, top, width and height, so this fill covers the full 329 by 310 area.
  EXPECT_EQ(commands[0].Rect, (TRect{0, 0, 329, 310}));
  EXPECT_EQ(commands[0].Color, kAreaColor);
  // For the rest of the run.
  main->Hide();
  main->MenuShowClick();
  EXPECT_FALSE(main->lblNotice.Visible());
}

TEST_F(PressureTest, ClearingRestsTheButtonForASecondWithoutHoldingUpTheLoop) {
  ink.SetCollectorsAvailable(false);
  ShowPanel();
  main->imgDraw.MouseDown(TMouseButton::Left, 10, 10);
  main->imgDraw.MouseMove(50, 50);
  main->imgDraw.MouseUp(TMouseButton::Left, 50, 50);
  // Calls the handler directly, whereas Click goes through the control, which does nothing while
  // it is disabled.
  main->btnClearImageClick();
  ASSERT_EQ(main->imgDraw.Canvas().Commands().size(), 1u);  // the area's colour alone
  EXPECT_EQ(main->imgDraw.Canvas().Commands()[0].Kind, TKind::FillRect);
  EXPECT_FALSE(main->btnClearImage.Enabled());
  main->btnClearImage.Click();  // disabled: nothing
  // The rest lasts exactly 1000 ms of loop time, disabled after 999 and enabled after one more,
  // while other loop work keeps running.
  sim.loop.AdvanceBy(999);
  EXPECT_FALSE(main->btnClearImage.Enabled());
  sim.loop.AdvanceBy(1);
  EXPECT_TRUE(main->btnClearImage.Enabled());
}

TEST_F(PressureTest, ClearingInkWaitsForTheStrokeInHand) {
  ShowPanel();
  SimInkCollector* collector = Collector();
  ASSERT_NE(collector, nullptr);
  collector->Down(10, 100, 500);
  collector->Up();
  // A second stroke is still in progress when the button is clicked.
  collector->Down(20, 100, 500);
  main->btnClearImage.Click();
  // The finished stroke is kept until the stroke in hand ends.
  EXPECT_EQ(collector->Strokes().size(), 1u);
  EXPECT_FALSE(main->btnClearImage.Enabled());
  sim.loop.AdvanceBy(2000);  // the stroke goes on
  EXPECT_FALSE(main->btnClearImage.Enabled());
  collector->Move(30, 100, 500);
  // Ending the stroke clears every stroke, including the one just finished, and re-enables the
  // collector.
  collector->Up();
  EXPECT_TRUE(collector->Strokes().empty());
  EXPECT_TRUE(collector->Enabled());
  // The one-second rest counts from when the clear ran, not from the click.
  sim.loop.AdvanceBy(999);
  EXPECT_FALSE(main->btnClearImage.Enabled());
  sim.loop.AdvanceBy(1);
  EXPECT_TRUE(main->btnClearImage.Enabled());

  // Nothing to clear: the button still rests.
  main->btnClearImageClick();
  EXPECT_FALSE(main->btnClearImage.Enabled());
  sim.loop.AdvanceBy(1000);
  EXPECT_TRUE(main->btnClearImage.Enabled());
}

TEST_F(PressureTest, HidingDropsTheMouseDrawingAndShowingForgetsAHeldButton) {
  ink.SetCollectorsAvailable(false);
  ShowPanel();
  main->imgDraw.MouseDown(TMouseButton::Left, 10, 10);
  main->imgDraw.MouseMove(50, 50);
  // Hiding mid-drag drops the drawing, its line included.
  main->Hide();
  EXPECT_TRUE(main->imgDraw.Canvas().Commands().empty());
  main->MenuShowClick();
  // Showing again resets the held-button flag, so the next move draws nothing; the first-move
  // clear has already happened.
  EXPECT_FALSE(main->Drawing);
  main->imgDraw.MouseMove(60, 60);
  EXPECT_TRUE(main->imgDraw.Canvas().Commands().empty());
}

TEST_F(PressureTest, AnOldSystemDrawsWithTheMouseAndHasNoHandwriting) {
  sim.system.SetMajorVersion(5);
  ShowPanel();
  EXPECT_EQ(Collector(), nullptr);
  EXPECT_TRUE(main->imgDraw.Enabled());
  // Unlike switching collectors off, an old system leaves InkUnavailable false.
  EXPECT_FALSE(main->InkUnavailable);
  EXPECT_FALSE(main->chkHandWritingRecognizer.Visible());
}

}  // namespace
}  // namespace vd
