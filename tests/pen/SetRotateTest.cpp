/*
 * Exercises the TSetRotate form against a simulated desktop and event loop. Showing it selects the
 * list item for the stored rotation and fills its captions, from built-in texts or from
 * OnLanguageTexts. The confirm button lights up only while the selection differs from the stored
 * value, and confirm or reset post the value to the main window at once. Further tests run the
 * form modally, check its painted gradient and see both its head and its body ask to be moved.
 */
#include "pen/FrmSetRotation.h"

#include <gtest/gtest.h>

#include <vector>

#include "backends/sim/SimDesktop.h"
#include "backends/sim/SimEventLoop.h"

namespace vd {
namespace {

class SetRotate : public ::testing::Test {
 protected:
  // Show then picks the list item and the result caption from Rotation.
  void Open(uint8_t rotation) {
    window.MainWindow = mainWindow;
    window.Rotation = rotation;
    window.Show();
  }
  // The wParams of the rotation messages the main window was posted.
  std::vector<uint32_t> Posted() {
    std::vector<uint32_t> values;
    for (const auto& m : desktop.MessagesTo(mainWindow)) {
      // Only posted messages numbered 1126 with lParam 0 count, not sent ones; the record is
      // cleared after each read, so every call sees only what came since the last.
      if (m.kind == SimDesktop::TMessage::Kind::Post && m.message == 1126 && m.lParam == 0)
        values.push_back(m.wParam);
    }
    desktop.ClearMessages();
    return values;
  }
  bool ConfirmActive() const {
    // Enabled and drawn in 33023 marks the confirm button as live, while ConfirmGreyed checks the
    // disabled state in 8421504.
    return window.BtnPowerOnModeUpdate.Enabled() && window.BtnPowerOnModeUpdate.Color() == 33023u;
  }
  bool ConfirmGreyed() const {
    return !window.BtnPowerOnModeUpdate.Enabled() && window.BtnPowerOnModeUpdate.Color() == 8421504u;
  }
  void Click(TFlatButton& button) {
    // A press and a release inside the button at 2,2 make one click.
    button.MouseDown(TMouseButton::Left, 2, 2);
    button.MouseUp(TMouseButton::Left, 2, 2);
  }

  SimClock clock;
  SimEventLoop loop{clock};
  SimDesktop desktop{loop};
  WindowHandle mainWindow = desktop.CreateMessageWindow("TVidedaDozavorMain", "main", [](auto...) {});
  TSetRotate window{loop, &desktop};
};

TEST_F(SetRotate, ShowsTheStoredRotationWithTheLanguagesTexts) {
  struct TCase {
    uint8_t rotation;
    int item;
    const char* result;
  };
  // Stored values map straight to item indices of the list 0, 90, 270, 180; a value beyond the
  // list, 7, shows item 0.
  for (const TCase& c : {TCase{3, 3, "当前板面旋转角度： 180"}, TCase{7, 0, "当前板面旋转角度： 0"},
                         TCase{2, 2, "当前板面旋转角度： 270"}}) {
    SCOPED_TRACE(int{c.rotation});
    Open(c.rotation);
    EXPECT_EQ(window.PowerOnRotateList.ItemIndex(), c.item);
    EXPECT_EQ(window.lblRotateResult.Caption(), c.result);
    EXPECT_TRUE(ConfirmGreyed());
    window.Hide();
  }
  // Showing leaves Rotation as the last Open set it.
  EXPECT_EQ(window.Rotation, 2);
  EXPECT_EQ(window.PowerOnRotateList.Items(), (std::vector<std::string>{"0", "90", "270", "180"}));
  EXPECT_EQ(window.pnlFormHead.Caption(), "安卓模式旋转方向");
  // Centred on the 1920 × 1080 desktop: left 627, top 390.
  EXPECT_EQ(window.Bounds(), (TRect{(1920 - 666) / 2, (1080 - 299) / 2, 666, 299}));

  // The callback's five texts fill, in order, the head, the two notices, the prefix of the result
  // caption and the orientation label.
  window.OnLanguageTexts = [] {
    return TSetRotateTexts{"Rotation direction", "Note: Android 4.4", "Auto-rotate off",
                           "Current angle:", "Angle"};
  };
  Open(1);
  EXPECT_EQ(window.pnlFormHead.Caption(), "Rotation direction");
  EXPECT_EQ(window.lblRotateNotice.Caption(), "Note: Android 4.4");
  EXPECT_EQ(window.lblRotateNotice2.Caption(), "Auto-rotate off");
  EXPECT_EQ(window.lblRotateOrientation.Caption(), "Angle");
  // The result caption is the prefix, a space and the angle of the stored value.
  EXPECT_EQ(window.lblRotateResult.Caption(), "Current angle: 90");
  EXPECT_TRUE(Posted().empty());
}

TEST_F(SetRotate, ConfirmAndResetPostTheValueAtOnce) {
  Open(0);
  // Choosing 180 while 0 is stored lights the confirm button.
  window.PowerOnRotateList.UserSelect(3);
  EXPECT_TRUE(ConfirmActive());
  Click(window.BtnPowerOnModeUpdate);
  // The click posts 3 right away and stores it, after which the button greys again.
  EXPECT_EQ(Posted(), std::vector<uint32_t>{3});
  EXPECT_EQ(window.Rotation, 3);
  EXPECT_EQ(window.lblRotateResult.Caption(), "当前板面旋转角度： 180");
  EXPECT_TRUE(ConfirmGreyed());
  Click(window.BtnPowerOnModeUpdate);  // greyed: nothing
  EXPECT_TRUE(Posted().empty());

  // Picking another value and then the current one again greys it out again.
  window.PowerOnRotateList.UserSelect(1);
  EXPECT_TRUE(ConfirmActive());
  window.PowerOnRotateList.UserSelect(3);
  EXPECT_TRUE(ConfirmGreyed());

  Click(window.BtnPowerOnReset);
  Click(window.BtnPowerOnReset);  // posts 0 even when it is 0 already
  // Each reset click posts 0 and selects item 0.
  EXPECT_EQ(Posted(), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(window.PowerOnRotateList.ItemIndex(), 0);
  EXPECT_EQ(window.lblRotateResult.Caption(), "当前板面旋转角度： 0");
}

TEST_F(SetRotate, TheCloseButtonEndsTheModalRunWithOk) {
  window.Rotation = 1;
  // The posted task runs inside ShowModal's loop: it confirms 270 and then closes.
  loop.Post([&] {
    window.PowerOnRotateList.UserSelect(2);
    Click(window.BtnPowerOnModeUpdate);
    Click(window.CloseBtn);
  });
  // The close button ends the modal run with kMrOk and hides the form, and the confirmed value
  // stays stored.
  EXPECT_EQ(window.ShowModal(), kMrOk);
  EXPECT_EQ(window.Rotation, 2);
  EXPECT_FALSE(window.Visible());
}

TEST_F(SetRotate, PaintsA32BandGradientAndAGreyFrameAndDragsByItsHead) {
  TCanvas canvas;
  window.FormPaint(canvas);
  const auto& c = canvas.Commands();
  // 32 bands and four further commands, the last of them drawn in 0x808080.
  ASSERT_EQ(c.size(), 32u + 4u);
  int edge = 0;
  // Bands run top to bottom without gaps, band i in grey level 0xFF − i, so band 31 is 0xE0.
  for (int band = 0; band < 32; ++band) {
    EXPECT_EQ(c[band].Rect.Top, edge);
    edge = c[band].Rect.Bottom();
    const auto level = static_cast<uint8_t>(0xFF - band);
    EXPECT_EQ(c[band].Color, RgbColor(level, level, level));
  }
  EXPECT_EQ(edge, 299);
  // Band edges are band × 299 / 32 rounded to the nearest pixel, so band 2 starts at 19 rather
  // than 18.
  EXPECT_EQ(c[1].Rect.Top, 9);   // 299 / 32 = 9.34
  EXPECT_EQ(c[2].Rect.Top, 19);  // 18.69
  EXPECT_EQ(c[31].Color, 0xE0E0E0u);
  EXPECT_EQ(c.back().Color, 0x808080u);

  std::vector<TChange> changes;
  window.SetObserver([&](TChange ch) { changes.push_back(ch); });
  // A left press on the head panel and one on the form body each report RequestMove to the
  // observer.
  window.pnlFormHead.MouseDown(TMouseButton::Left, 100, 10);
  window.MouseDown(TMouseButton::Left, 100, 200);
  EXPECT_EQ(changes, (std::vector<TChange>{TChange::RequestMove, TChange::RequestMove}));
  window.SetObserver(nullptr);
}

}  // namespace
}  // namespace vd
