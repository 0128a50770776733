/*
 * Tests the form's show and hide lifecycle against a simulated event loop. It checks the order of
 * observer changes and OnShow and OnHide calls, modal runs that end with a result, close handlers
 * that veto closing, and a quit that must survive a nested modal run. Work is posted to the loop
 * before ShowModal, so it runs inside the modal run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sim/SimEventLoop.h"
#include "widgets/Form.h"

namespace vd {
namespace {

struct FormFixture : ::testing::Test {
  SimClock clock;
  SimEventLoop loop{clock};
  TForm form{loop, "SetRotate", "TSetRotate"};
  std::vector<std::string> events;
  FormFixture() {
    form.OnShow = [this] { events.push_back("show"); };
    form.OnHide = [this] { events.push_back("hide"); };
  }
};

TEST_F(FormFixture, StartsHiddenAndTellsShowAndHide) {
  EXPECT_FALSE(form.Visible());
  std::vector<TChange> changes;
  form.SetObserver([&](TChange ch) { changes.push_back(ch); });
  form.Show();
  form.Show();
  form.Close();
  EXPECT_EQ(events, (std::vector<std::string>{"show", "hide"}));
  form.BeginMove();
  // The second Show on a visible form reports nothing, so each transition sends one Visible
  // change, and BeginMove asks the view for a move with RequestMove.
  EXPECT_EQ(changes, (std::vector<TChange>{TChange::Visible, TChange::Visible, TChange::RequestMove}));
}

// The view maps the window only once OnShow has placed it, so it never shows
// at its old place first; hiding tells the view before OnHide runs.
TEST_F(FormFixture, ShowHandlerPlacesTheFormBeforeTheViewShowsIt) {
  std::vector<TChange> changes;
  form.SetObserver([&](TChange ch) { changes.push_back(ch); });
  form.OnShow = [&] {
    EXPECT_TRUE(form.Visible());
    form.SetBounds(100, 50, 805, 498);
  };
  form.OnHide = [&] { changes.push_back(TChange::Repaint); };
  form.Show();
  form.Hide();
  // The Bounds change made inside OnShow arrives before Visible, and the Repaint pushed by OnHide
  // follows the hide's Visible, which fixes both orders.
  EXPECT_EQ(changes,
            (std::vector<TChange>{TChange::Bounds, TChange::Visible, TChange::Visible, TChange::Repaint}));

  changes.clear();
  form.OnShow = [&] { form.Hide(); };  // a show handler may refuse
  form.Show();
  EXPECT_FALSE(form.Visible());
  // When OnShow hides the form again, only one Visible change and OnHide's Repaint are seen, and
  // the form ends hidden.
  EXPECT_EQ(changes, (std::vector<TChange>{TChange::Visible, TChange::Repaint}));
}

TEST_F(FormFixture, ModalRunEndsWithItsResult) {
  struct Case {
    const char* name;
    void (*end)(TForm&);
    int result;
  };
  // Close without a result gives kMrCancel, while a result set before Close is kept; in each case
  // the form is hidden and no longer modal when ShowModal returns.
  const Case cases[] = {
      {"result ok", [](TForm& f) { f.SetModalResult(kMrOk); }, kMrOk},
      {"close", [](TForm& f) { f.Close(); }, kMrCancel},
      {"result then close",
       [](TForm& f) {
         f.SetModalResult(kMrOk);
         f.Close();
       },
       kMrOk},
  };
  for (const Case& c : cases) {
    events.clear();
    loop.Post([&] {
      events.push_back("running");
      c.end(form);
    });
    EXPECT_EQ(form.ShowModal(), c.result) << c.name;
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.Modal());
    EXPECT_EQ(events, (std::vector<std::string>{"show", "running", "hide"})) << c.name;
  }
  // No quit is left over for the loop outside.
  bool ranAfter = false;
  // Ending the modal run must not leave a Quit queued, or this outer Run would stop before the
  // posted task ran.
  loop.Post([&] {
    ranAfter = true;
    loop.Quit();
  });
  loop.Run();
  EXPECT_TRUE(ranAfter);
}

TEST_F(FormFixture, CloseHandlerMayKeepTheFormOpen) {
  bool keep = true;
  form.OnClose = [&](TForm::TCloseAction& action) {
    // Setting the action to None vetoes the close, so the form stays visible until the second
    // Close.
    if (keep) action = TForm::TCloseAction::None;
  };
  loop.Post([&] {
    form.Close();  // kept open
    EXPECT_TRUE(form.Visible());
    keep = false;
    form.Close();
  });
  EXPECT_EQ(form.ShowModal(), kMrCancel);
}

TEST_F(FormFixture, QuitDuringModalRunReachesTheOuterLoop) {
  int outerRuns = 0;
  loop.Post([&] {
    loop.Post([&] { loop.Quit(); });  // "Stop service" while the dialog is open
    // The quit ends the modal run with kMrCancel, and the outer Run still sees that quit
    // afterwards.
    EXPECT_EQ(form.ShowModal(), kMrCancel);
    ++outerRuns;
  });
  loop.Run();  // returns only because the quit was passed on
  EXPECT_EQ(outerRuns, 1);
  EXPECT_FALSE(form.Visible());
}

TEST_F(FormFixture, PaintsBackgroundThenOwnDrawing) {
  form.SetBounds(0, 0, 666, 299);
  form.SetColor(15790320);
  // Paint fills the background in the form colour first and then calls OnPaint.
  form.OnPaint = [](TCanvas& c) { c.FrameRect({0, 0, 666, 299}, kClGray); };
  TCanvas canvas;
  form.Paint(canvas);
  ASSERT_EQ(canvas.Commands().size(), 2u);
  EXPECT_EQ(canvas.Commands()[0].Kind, TDrawCommand::TKind::FillRect);
  EXPECT_EQ(canvas.Commands()[0].Color, 15790320u);
  EXPECT_EQ(canvas.Commands()[1].Kind, TDrawCommand::TKind::FrameRect);
}

}  // namespace
}  // namespace vd
