/*
 * Draws the check and cross faces, an edge frame, a shadow panel and an antialiased label onto a
 * TCanvas that records commands, then checks the commands rather than pixels. The tests check
 * geometry, pen width, colour, corner order, the rings under the shadow panel's body and the
 * label's layer order, so the order of the commands is part of each check.
 */
#include <gtest/gtest.h>

#include <vector>

#include "widgets/AALabel.h"
#include "widgets/Faces.h"
#include "widgets/Panel.h"
#include "widgets/ShadowPanel.h"

namespace vd {
namespace {

using TKind = TDrawCommand::TKind;

// Neither hot nor down keeps the colour passed in, and hot alone gives white. With both set, down
// wins and gives red; the points and pen width depend only on the size.
TEST(Faces, CheckMarkTakesTheButtonsGeometryAndStateColour) {
  struct TCase {
    int w, h;
    bool hot, down;
    std::vector<TPoint> points;
    int penWidth;
    TColor color;
  };
  const TCase cases[] = {
      // b = 73/3 + 73/8 = 33
      {118, 73, false, false, {{29, 33}, {46, 58}, {97, 14}}, 9, 15790320},
      {118, 73, true, false, {{29, 33}, {46, 58}, {97, 14}}, 9, kClWhite},
      {118, 73, true, true, {{29, 33}, {46, 58}, {97, 14}}, 9, kClRed},
      // b = 10 + 4 = 14; 2 * (40 / 5) = 16; 4 * 8 + 2 = 34
      {40, 32, false, false, {{10, 14}, {16, 26}, {34, 6}}, 4, 15790320},
  };
  for (const TCase& c : cases) {
    TCanvas canvas;
    DrawCheckFace(canvas, c.w, c.h, c.hot, c.down, 15790320);
    ASSERT_EQ(canvas.Commands().size(), 2u);
    // The two segments share the middle point, so the mark is one bent line; only the second
    // segment's pen is checked.
    EXPECT_EQ(canvas.Commands()[0].Points, (std::vector<TPoint>{c.points[0], c.points[1]}));
    EXPECT_EQ(canvas.Commands()[1].Points, (std::vector<TPoint>{c.points[1], c.points[2]}));
    EXPECT_EQ(canvas.Commands()[1].PenWidth, c.penWidth);
    EXPECT_EQ(canvas.Commands()[1].Color, c.color);
  }
}

TEST(Faces, CrossOfANonSquareButtonAndTheEdgeFrame) {
  TCanvas canvas;
  DrawCrossFace(canvas, 41, 30, false, true, 6313443);  // m = 30, b = 7
  ASSERT_EQ(canvas.Commands().size(), 2u);
  // Both diagonals span 14 pixels each way and meet at (20, 15), the integer middle of 41 by 30,
  // so the cross follows the shorter side and is centred on the longer.
  EXPECT_EQ(canvas.Commands()[0].Points, (std::vector<TPoint>{{13, 8}, {27, 22}}));
  EXPECT_EQ(canvas.Commands()[1].Points, (std::vector<TPoint>{{13, 22}, {27, 8}}));
  EXPECT_EQ(canvas.Commands()[0].PenWidth, 3);
  // When pressed, the cross is drawn white instead of in the colour passed in.
  EXPECT_EQ(canvas.Commands()[0].Color, kClWhite);

  TCanvas frame;
  DrawEdgeFrame(frame, 666, 299, kClGray);
  std::vector<TPoint> corners;
  // The last points of the four sides land on the corners clockwise from the top right, at width-1
  // and height-1.
  for (const TDrawCommand& c : frame.Commands()) corners.push_back(c.Points.back());
  EXPECT_EQ(corners, (std::vector<TPoint>{{665, 0}, {665, 298}, {0, 298}, {0, 0}}));
}

TEST(PaintedControls, ShadowFadesIntoTheParentUnderTheBody) {
  TPanel parent(nullptr, "form");
  parent.SetColor(kClWhite);
  TShadowPanel panel(&parent, "Panel1");
  panel.SetBounds(31, 216, 762, 113);
  panel.SetColor(16316664);
  panel.SetShadowColor(kClBlack);
  panel.SetShadowSize(3);
  TCanvas canvas;
  panel.Paint(canvas);
  // The outermost ring is the 762 by 113 area inset by the shadow size on every side, giving
  // 3..759 by 3..110.
  ASSERT_EQ(canvas.Commands().size(), 4u);
  // Rings 3, 2, 1 then the body; the outermost closest to the parent's white.
  EXPECT_EQ(canvas.Commands()[0].Rect, (TRect{3, 3, 759, 110}));
  // 191 and 63 are 255 times 3/4 and 1/4 with the fraction dropped, so the parent's share falls a
  // quarter per ring inward.
  EXPECT_EQ(canvas.Commands()[0].Color, RgbColor(191, 191, 191));
  EXPECT_EQ(canvas.Commands()[2].Color, RgbColor(63, 63, 63));
  EXPECT_EQ(canvas.Commands()[3].Rect, panel.Body());
  EXPECT_EQ(canvas.Commands()[3].Color, 16316664u);
}

TEST(PaintedControls, BigLabelDrawsShadowThenOutlineThenFace) {
  TAALabel label(nullptr, "AALabel1");
  label.SetBounds(51, 50, 118, 110);
  label.SetCaption("12");
  label.SetColor(kClSkyBlue);
  label.SetFont({.Name = "Arial", .Height = 96, .Bold = true, .Color = kClWhite});
  label.SetOutlineColor(kClBlack);
  TCanvas canvas;
  label.Paint(canvas);
  const auto& c = canvas.Commands();
  // The commands are a background fill, a gray shadow offset by 3, eight black outline passes,
  // then the bold, centred white face over the full 118 by 110 rect.
  ASSERT_EQ(c.size(), 1u + 1u + 8u + 1u);
  EXPECT_EQ(c[0].Kind, TKind::FillRect);
  EXPECT_EQ(c[1].Rect, (TRect{3, 3, 118, 110}));
  EXPECT_EQ(c[1].Color, kClGray);
  EXPECT_EQ(c[2].Color, kClBlack);
  EXPECT_EQ(c.back().Rect, (TRect{0, 0, 118, 110}));
  EXPECT_EQ(c.back().Color, kClWhite);
  EXPECT_TRUE(c.back().Font.Bold);
  EXPECT_EQ(c.back().TextFlags, TextFlags::Centered);
}

}  // namespace
}  // namespace vd
