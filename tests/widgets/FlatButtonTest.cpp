/*
 * Tests the flat button's face colour as the mouse enters, presses and leaves, and its rule that a
 * click needs a press and a release inside the bounds with the left button on an enabled button.
 * It also checks the paint order. The fixture gives a 38 by 38 button distinct normal, hot, down
 * and border colours and counts OnClick calls. A separate test covers the image control, which
 * keeps drawing made through Draw until ClearPicture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "widgets/FlatButton.h"
#include "widgets/Image.h"

namespace vd {
namespace {

using TKind = TDrawCommand::TKind;

struct FlatButtonFixture : ::testing::Test {
  TFlatButton btn{nullptr, "CloseBtn"};
  int clicks = 0;
  FlatButtonFixture() {
    btn.SetBounds(764, 3, 38, 38);
    btn.SetColor(5326797);
    btn.SetHotColor(6313443);
    btn.SetDownColor(4407456);
    btn.SetBorderColor(10526880);
    btn.OnClick = [this] { ++clicks; };
  }
};

TEST_F(FlatButtonFixture, FaceColourFollowsMouseAndSelection) {
  EXPECT_EQ(btn.FaceColor(), 5326797u);
  btn.MouseEnter();
  EXPECT_EQ(btn.FaceColor(), 6313443u);
  // While pressed, the down colour wins over the hot one even though the mouse is still inside.
  btn.MouseDown(TMouseButton::Left, 5, 5);
  EXPECT_EQ(btn.FaceColor(), 4407456u);
  btn.MouseUp(TMouseButton::Left, 5, 5);
  btn.MouseLeave();
  EXPECT_EQ(btn.FaceColor(), 5326797u);
  // Selected shows the down colour even with the mouse outside and no press.
  btn.SetSelected(true);
  EXPECT_EQ(btn.FaceColor(), 4407456u);

  TFlatButton glass(nullptr, "glass");
  // A transparent button has no face colour until the mouse is over it, when the hot colour
  // appears.
  glass.SetTransparent(true);
  glass.SetHotColor(6313443);
  EXPECT_EQ(glass.FaceColor(), kClNone);
  glass.MouseEnter();
  EXPECT_EQ(glass.FaceColor(), 6313443u);
}

TEST_F(FlatButtonFixture, ClickIsAPressAndReleaseInside) {
  struct Case {
    TMouseButton button;
    int releaseX, releaseY;
    bool enabled;
    int clicks;
  };
  // The bounds run from 0 to 37, so a release at x 38 or -1 is outside. A right-button press and
  // release gives no click, and neither does a disabled button.
  const Case cases[] = {
      {TMouseButton::Left, 10, 10, true, 1},  {TMouseButton::Left, 37, 37, true, 1},
      {TMouseButton::Left, 38, 10, true, 0},  // released just outside
      {TMouseButton::Left, -1, 10, true, 0},  {TMouseButton::Right, 10, 10, true, 0},
      {TMouseButton::Left, 10, 10, false, 0},
  };
  for (const Case& c : cases) {
    clicks = 0;
    btn.SetEnabled(c.enabled);
    btn.MouseDown(c.button, 10, 10);
    btn.MouseUp(c.button, c.releaseX, c.releaseY);
    EXPECT_EQ(clicks, c.clicks) << c.releaseX << "," << c.releaseY;
    // Down() must be false after every release, including those that did not click, so no later
    // case starts pressed.
    EXPECT_FALSE(btn.Down());
  }
  // The button is enabled again after the disabled last case, so the lone release below is refused
  // for having no press, not for being disabled.
  btn.SetEnabled(true);
  btn.MouseUp(TMouseButton::Left, 10, 10);  // a release without a press
  EXPECT_EQ(clicks, 0);
}

TEST_F(FlatButtonFixture, PaintsFaceCaptionThenTheWindowsFace) {
  btn.SetCaption("O&nline");
  btn.SetRounded(true);
  std::vector<bool> faceStates;
  // OnDrawFace gets the width, the height and the hot and down flags; its drawing comes after the
  // face and caption, so it lands on top.
  btn.OnDrawFace = [&](TCanvas& c, int w, int h, bool hot, bool down) {
    faceStates = {hot, down};
    c.Pen.Color = kClWhite;
    c.Pen.Width = 4;
    c.MoveTo(w / 2 - 9, h / 2 - 9);
    c.LineTo(w / 2 + 9, h / 2 + 9);
  };
  btn.MouseEnter();
  btn.MouseDown(TMouseButton::Left, 1, 1);
  TCanvas canvas;
  btn.Paint(canvas);
  const auto& cmds = canvas.Commands();
  ASSERT_EQ(cmds.size(), 3u);
  // Rounded gives a RoundRect face in the down colour, with the border colour as pen; the caption
  // keeps its & unchanged in the text command.
  EXPECT_EQ(cmds[0].Kind, TKind::RoundRect);
  EXPECT_EQ(cmds[0].Rect, (TRect{0, 0, 38, 38}));
  EXPECT_EQ(cmds[0].Color, 4407456u);
  EXPECT_EQ(cmds[0].PenColor, 10526880u);
  EXPECT_GT(cmds[0].Radius, 0);
  EXPECT_EQ(cmds[1].Kind, TKind::TextRect);
  EXPECT_EQ(cmds[1].Text, "O&nline");
  EXPECT_EQ(cmds[2].Kind, TKind::Line);
  // The handler's line from w/2-9 to w/2+9, with w and h both 38, ends at 10,10 and 28,28.
  EXPECT_EQ(cmds[2].Points, (std::vector<TPoint>{{10, 10}, {28, 28}}));
  EXPECT_EQ(cmds[2].PenWidth, 4);
  EXPECT_EQ(cmds[2].Color, kClWhite);
  EXPECT_EQ(faceStates, (std::vector<bool>{true, true}));
}

TEST(Image, KeepsDrawingUntilCleared) {
  TImage img(nullptr, "imgDraw");
  img.SetBounds(0, 0, 329, 310);
  img.SetPictureFile("/opt/vd/draw.png");
  int repaints = 0;
  img.SetObserver([&](TChange ch) { repaints += ch == TChange::Repaint; });
  // Each Draw reports one Repaint, and the pen's colour and position carry over to the next call.
  img.Draw([](TCanvas& c) {
    c.Pen.Color = 0xFF0000;
    c.MoveTo(3, 4);
  });
  img.Draw([](TCanvas& c) {
    c.Pen.Width = 0;
    c.LineTo(30, 40);  // from the pen position of the earlier call
  });
  EXPECT_EQ(repaints, 2);
  TCanvas out;
  img.Paint(out);
  // Painting replays the picture first and then the one line, which carries the colour set in the
  // first call and the width 0 from the second.
  ASSERT_EQ(out.Commands().size(), 2u);
  EXPECT_EQ(out.Commands()[0].Kind, TKind::Picture);
  EXPECT_EQ(out.Commands()[0].Text, "/opt/vd/draw.png");
  EXPECT_EQ(out.Commands()[1].Points, (std::vector<TPoint>{{3, 4}, {30, 40}}));
  EXPECT_EQ(out.Commands()[1].Color, 0xFF0000u);
  EXPECT_EQ(out.Commands()[1].PenWidth, 0);

  img.ClearPicture();
  img.ClearPicture();
  // Only the first ClearPicture reports a Repaint, and afterwards painting emits nothing, not even
  // the picture file.
  EXPECT_EQ(repaints, 3);
  TCanvas empty;
  img.Paint(empty);
  EXPECT_TRUE(empty.Commands().empty());
}

}  // namespace
}  // namespace vd
