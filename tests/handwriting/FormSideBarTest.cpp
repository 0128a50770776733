#include <gtest/gtest.h>

#include "HandwritingRig.h"

namespace vd {
namespace {

class FormSideBar : public HandwritingRig {
 protected:
  void SetUp() override {
    HandwritingRig::SetUp();
    Create();
    sideBar->OnWritingChange = TEvent<bool>::Calling(&onWriting);
    sideBar->HandWritingEnabled = true;
  }
  // One pen report at the middle of the screen, handed over as the main thread would.
  void Pen() {
    sideBar->ShowAtPen(32768, 32768);
    sim.loop.RunPending();
  }

  std::vector<bool> writingChanges;
  std::function<void(bool)> onWriting = [this](bool w) { writingChanges.push_back(w); };
};

TEST_F(FormSideBar, IsAnOrangeStripCentredAtTheAreasLeftEdge) {
  EXPECT_EQ(sideBar->Bounds(), (TRect{0, (1080 - 100) / 2, 10, 100}));
  EXPECT_TRUE(sideBar->StayOnTop());
  EXPECT_TRUE(sideBar->NoActivate());
  EXPECT_EQ(sideBar->AlphaBlend(), 180);
  EXPECT_EQ(sideBar->Color(), 39423u);
  TCanvas canvas;
  sideBar->Paint(canvas);
  ASSERT_EQ(canvas.Commands().size(), 5u);  // the fill, then four white lines round the edge
  EXPECT_EQ(canvas.Commands()[2].Points, (std::vector<TPoint>{{0, 99}, {9, 99}}));
  EXPECT_EQ(canvas.Commands()[4].Color, kClWhite);
  // The second monitor of 1280 x 1024 at 1920: both windows move there.
  sideBar->SetWorkArea(1920, 0, 1280, 1024);
  EXPECT_EQ((TPoint{sideBar->Left(), sideBar->Top()}), (TPoint{1920, 462}));
  EXPECT_EQ(form->Left(), 1920);
  EXPECT_EQ(form->Top(), (1024 - form->Height()) / 2);
}

TEST_F(FormSideBar, WhileTheSwitchIsOffPenReportsDoNothing) {
  sideBar->HandWritingEnabled = false;
  Pen();
  EXPECT_FALSE(sideBar->Visible());
  sideBar->SetWriting(true);
  form->Show();
  sideBar->ShowAtPen(0, 0);
  sim.loop.AdvanceBy(600);
  EXPECT_FALSE(form->Visible());  // the position never reached it
}

TEST_F(FormSideBar, PenReportsShowAndArmItUntil1500msAfterTheLast) {
  Pen();
  EXPECT_TRUE(sideBar->Visible());
  EXPECT_FALSE(sideBar->Armed());
  Pen();
  EXPECT_TRUE(sideBar->Armed());
  for (int i = 0; i < 20; ++i) {
    sim.loop.AdvanceBy(100);
    Pen();
  }
  EXPECT_TRUE(sideBar->Armed());
  sim.loop.AdvanceBy(1499);
  EXPECT_TRUE(sideBar->Armed());
  sim.loop.AdvanceBy(1);
  EXPECT_FALSE(sideBar->Armed());
  EXPECT_TRUE(sideBar->Visible());  // disarmed, not hidden
}

TEST_F(FormSideBar, ReportsCoalesceIntoOneHandOverAndAnArmedStripAsksForNone) {
  for (int i = 0; i < 100; ++i) sideBar->ShowAtPen(32768, 32768);
  EXPECT_EQ(sim.loop.RunPending(), 1u);
  for (int i = 0; i < 100; ++i) sideBar->ShowAtPen(32768, 32768);
  EXPECT_EQ(sim.loop.RunPending(), 1u);  // arms it
  for (int i = 0; i < 100; ++i) sideBar->ShowAtPen(32768, 32768);
  EXPECT_EQ(sim.loop.RunPending(), 0u);
}

TEST_F(FormSideBar, APlainMouseOverTheStripOpensNothing) {
  sideBar->Show();
  sideBar->FormMouseMove(5, 50);
  sim.loop.AdvanceBy(1000);
  EXPECT_TRUE(writingChanges.empty());
  EXPECT_FALSE(form->Visible());
}

TEST_F(FormSideBar, TheCursorOnAnArmedStripOpensTheWindow300msLaterAndPenPositionsFollowIt) {
  Pen();
  Pen();
  sideBar->MouseMove(5, 50);
  EXPECT_FALSE(sideBar->Visible());
  EXPECT_EQ(writingChanges, std::vector<bool>{true});
  sideBar->MouseMove(5, 51);  // already opening
  sideBar->ShowAtPen(0, 0);   // ignored while opening
  EXPECT_EQ(sim.loop.RunPending(), 0u);
  sim.loop.AdvanceBy(299);
  EXPECT_FALSE(form->Visible());
  sim.loop.AdvanceBy(1);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(writingChanges, std::vector<bool>{true});
  // Writing: the pen's position goes to the window and keeps it open.
  const TRect r = form->Bounds();
  for (int i = 0; i < 10; ++i) {
    sideBar->ShowAtPen((r.Left + 10) * 65535 / 1920, (r.Top + 10) * 65535 / 1080 + 1);
    sim.loop.AdvanceBy(150);
  }
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(sideBar->Visible());
  sideBar->ShowAtPen(65535, 0);  // off the window
  sim.loop.AdvanceBy(600);
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(writingChanges, (std::vector<bool>{true, false}));
  Pen();  // the next report shows the strip again
  EXPECT_TRUE(sideBar->Visible());
}

}  // namespace
}  // namespace vd
