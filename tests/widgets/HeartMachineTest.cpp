/*
 * Tests the scrolling chart: converting between values and pixel rows over the Min to Max span,
 * checking AddValue's input, the fixed-length history of each series and the grid and polyline
 * drawing. It also covers per-series colours and menu items, the mouse hint, and when Repaint is
 * reported. The fixture sets up a 281 by 217 chart with range -100 to 8192, 51 ticks and 20 grid
 * rows, and counts Repaint changes. Painted() picks the draw commands of one kind from a fresh
 * paint.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "widgets/HeartMachine.h"

namespace vd {
namespace {

using TKind = TDrawCommand::TKind;

// The chart as the pressure panel has it.
struct Chart : ::testing::Test {
  Chart() {
    chart.SetBounds(64, 0, 281, 217);
    chart.Min = -100;
    chart.Max = 8192;
    chart.SetHTickCount(51);
    chart.SetHGridCount(20);
    chart.SerialLineWidth = 4;
    chart.SetColorBackground(15918295);
    chart.SetColorGrid(7369072);
    chart.SetObserver([this](TChange c) { repaints += c == TChange::Repaint; });
  }
  // Paints into a new canvas on each call, so commands from earlier paints never mix in.
  std::vector<TDrawCommand> Painted(TKind kind) {
    TCanvas canvas;
    chart.Paint(canvas);
    std::vector<TDrawCommand> out;
    for (const TDrawCommand& c : canvas.Commands()) {
      if (c.Kind == kind) out.push_back(c);
    }
    return out;
  }
  THeartMachine chart{nullptr, "PressureLine"};
  int repaints = 0;
};

TEST_F(Chart, ValuesAndPositionsConvertByTruncation) {
  struct TCase {
    int32_t value;
    int y;
  };
  // 0 lies at trunc(216 - 216 / 8292 * 100) = 213.
  for (const TCase c : {TCase{0, 213}, {8192, 0}, {-100, 216}, {4046, 108}}) {
    // The usable height is 216, one less than the 217 bounds, so Max maps to 0 and Min to 216;
    // 4046 gives trunc(216 - 4146 * 216 / 8292) = 108.
    EXPECT_EQ(chart.ValueToY(c.value), c.y) << c.value;
  }
  // At y 1: 8192 - 100 - trunc(1 / 216 * 8292 - 100), toward zero: -61, not -62.
  for (const TCase c : {TCase{8192, 0}, {-100, 216}, {4046, 108}, {8153, 1}}) {
    EXPECT_EQ(chart.YToValue(c.y), c.value) << c.y;
  }
  chart.Min = chart.Max = 5;  // no span: everything at the bottom
  EXPECT_EQ(chart.ValueToY(5), 216);
  // The full int32 span is wider than int32 itself, yet y 0 still yields INT32_MAX.
  chart.Min = INT32_MIN;
  chart.Max = INT32_MAX;
  EXPECT_EQ(chart.YToValue(0), INT32_MAX);
}

TEST_F(Chart, AValueOutOfRangeIsRefusedWithItsMessageAndChangesNothing) {
  ASSERT_EQ(chart.AddValue(0, 8192, "Pressure"), std::nullopt);
  repaints = 0;
  struct TCase {
    int index;
    int32_t value;
    const char* message;
  };
  // Values outside Min..Max and indices below 0 or at kMaxSeries (256) are refused with a message
  // naming the bad number. A bad value is refused even for series 1, which is not created.
  const TCase cases[] = {
      {0, 8193, "Point value out of range (8193)"},
      {0, -101, "Point value out of range (-101)"},
      {1, 9000, "Point value out of range (9000)"},
      {-1, 0, "Series index out of range (-1)"},
      {THeartMachine::kMaxSeries, 0, "Series index out of range (256)"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(chart.AddValue(c.index, c.value, "Pressure"), c.message);
  }
  // The refused calls added nothing: the newest two values are still the accepted 0 and 8192, only
  // series 0 exists and no Repaint was reported.
  EXPECT_EQ(chart.Values(0)[THeartMachine::kNewest], 8192);
  EXPECT_EQ(chart.Values(0)[THeartMachine::kNewest - 1], 0);
  EXPECT_EQ(chart.SeriesCount(), 1);
  EXPECT_EQ(repaints, 0);
}

TEST_F(Chart, KeepsTheNewest254ValuesAndDrawsTheNewestHTickCount) {
  for (int v = 1; v <= 300; ++v) ASSERT_EQ(chart.AddValue(0, v, "Pressure"), std::nullopt);
  // Each accepted value reports a Repaint. The row holds 254 values with the newest at kNewest, so
  // after 300 values index 0 holds 300 - 253 = 47.
  EXPECT_EQ(repaints, 300);
  const THeartMachine::TRow& row = chart.Values(0);
  EXPECT_EQ(row[0], 47);
  EXPECT_EQ(row[THeartMachine::kNewest], 300);

  const auto lines = Painted(TKind::Polyline);
  ASSERT_EQ(lines.size(), 1u);
  const TDrawCommand& line = lines[0];
  EXPECT_EQ(line.Color, 0x0000FFu);  // the palette's first colour, red
  EXPECT_EQ(line.PenWidth, 4);
  ASSERT_EQ(line.Points.size(), 51u);
  // Points run newest first from the right: point j sits at trunc(281/51 * (51 - j)), so point 0
  // is at 281 and point 50 at trunc(5.51) = 5.
  const double step = 281.0 / 51;
  for (size_t j = 0; j < line.Points.size(); ++j) {
    EXPECT_EQ(line.Points[j].X, static_cast<int>(step * (51 - static_cast<double>(j)))) << j;
    EXPECT_EQ(line.Points[j].Y, chart.ValueToY(300 - static_cast<int>(j))) << j;
  }
  EXPECT_EQ(line.Points[0].X, 281);
  EXPECT_EQ(line.Points[50].X, 5);
}

TEST_F(Chart, PaintsTheBackgroundThenTheGrid) {
  TCanvas canvas;
  chart.Paint(canvas);
  ASSERT_FALSE(canvas.Commands().empty());
  EXPECT_EQ(canvas.Commands()[0].Kind, TKind::FillRect);
  EXPECT_EQ(canvas.Commands()[0].Rect, (TRect{0, 0, 281, 217}));
  EXPECT_EQ(canvas.Commands()[0].Color, 15918295u);

  std::vector<int> rows, columns;
  for (const TDrawCommand& c : Painted(TKind::Line)) {
    EXPECT_EQ(c.Color, 7369072u);
    EXPECT_EQ(c.PenWidth, 1);
    // Horizontal grid lines span the full width of 281, and vertical ones the full height of 217.
    if (c.Points[0].Y == c.Points[1].Y) {
      EXPECT_EQ(c.Points[1].X - c.Points[0].X, 281);
      rows.push_back(c.Points[0].Y);
    } else {
      EXPECT_EQ(c.Points[1].Y - c.Points[0].Y, 217);
      columns.push_back(c.Points[0].X);
    }
  }
  // The 20 rows are spread over 216 pixels in 19 gaps, from 0 to 216.
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows[1], 11);  // trunc(216 / 19)
  EXPECT_EQ(rows[19], 216);
  // Every second of the 51 ticks from the right edge: k = 0, 2, ..., 50.
  ASSERT_EQ(columns.size(), 26u);
  EXPECT_EQ(columns[0], 281);
  // Column i sits at trunc(281/51 * (51 - 2i)), for example 269 for i = 1 and 5 for i = 25.
  EXPECT_EQ(columns[1], static_cast<int>(281.0 / 51 * 49));
  EXPECT_EQ(columns[25], 5);

  chart.SetHGridCount(1);  // one row, at the top
  chart.SetHTickCount(0);  // no ticks: neither columns nor series
  const auto lines = Painted(TKind::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Points[0].Y, 0);
  EXPECT_TRUE(Painted(TKind::Polyline).empty());
}

TEST_F(Chart, SeriesGrowByIndexWithTheirColoursAndMenuItems) {
  EXPECT_TRUE(chart.MenuSeries().empty());
  // Series 0 exists and is drawn from the start, but it is not on the menu until a value arrives
  // for it.
  EXPECT_EQ(Painted(TKind::Polyline).size(), 1u);  // series 0 from the start
  ASSERT_EQ(chart.AddValue(2, 500, "Tilt"), std::nullopt);
  EXPECT_EQ(chart.SeriesCount(), 3);
  EXPECT_FALSE(chart.SeriesVisible(1));  // made on the way, not given a value
  EXPECT_TRUE(chart.SeriesVisible(2));
  EXPECT_EQ(chart.MenuSeries(), std::vector<int>{2});
  chart.AddValue(0, 100, "Pressure");
  chart.AddValue(2, 600, "Tilt 2");
  // The menu lists series in index order, and a later value's name replaces the earlier one.
  EXPECT_EQ(chart.MenuSeries(), (std::vector<int>{0, 2}));
  EXPECT_EQ(chart.SeriesName(2), "Tilt 2");
  EXPECT_EQ(chart.Values(2)[THeartMachine::kNewest - 1], 500);

  auto lines = Painted(TKind::Polyline);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].Color, 0x00FF00u);  // lime, the palette's third
  // OnColorQuery receives each series' index and palette colour, and its return value is used for
  // that series' line.
  chart.OnColorQuery = [](THeartMachine&, int index, TColor color) { return index == 2 ? 0x123456u : color; };
  lines = Painted(TKind::Polyline);
  EXPECT_EQ(lines[0].Color, 0x0000FFu);
  EXPECT_EQ(lines[1].Color, 0x123456u);
  chart.OnColorQuery = nullptr;
  chart.AddValue(16, 0, "Seventeenth");
  EXPECT_EQ(chart.SeriesColor(16), 0x00FFFFu);  // past the palette's end: from its start again
}

TEST_F(Chart, MenuItemsHideAndShowTheirSeriesAndAreDrawnByTheChart) {
  chart.AddValue(0, 100, "Pressure");
  repaints = 0;
  // Clicking a menu item toggles its series' visibility: series 0 is hidden, its line is no longer
  // drawn, and one Repaint is reported.
  chart.MenuItemClick(0);
  EXPECT_FALSE(chart.SeriesVisible(0));
  EXPECT_TRUE(Painted(TKind::Polyline).empty());
  EXPECT_EQ(repaints, 1);

  const THeartMachine::TMenuColors colors{0x111111, 0x222222, 0x333333, 0x444444};
  const TRect item{0, 20, 80, 19};
  struct TCase {
    bool visible, selected;
    TColor face, mark;
  };
  // A selected item uses the first menu colour for its face and the third for the mark, an
  // unselected one the second and the fourth. The mark is drawn only for a visible series.
  for (const TCase c : {TCase{false, false, 0x222222, 0},
                        {true, false, 0x222222, 0x444444},
                        {true, true, 0x111111, 0x333333}}) {
    if (chart.SeriesVisible(0) != c.visible) chart.MenuItemClick(0);
    TCanvas canvas;
    chart.DrawMenuItem(canvas, 0, item, c.selected, colors);
    const auto& cmds = canvas.Commands();
    ASSERT_EQ(cmds.size(), c.visible ? 3u : 2u);
    EXPECT_EQ(cmds[0].Rect, item);
    EXPECT_EQ(cmds[0].Color, c.face);
    EXPECT_EQ(cmds[1].Text, "Pressure");
    // The name starts at 12,23 inside the item whose top is 20, and the mark passes through 1,29,
    // 4,32 and 9,26.
    EXPECT_EQ(cmds[1].Points[0], (TPoint{12, 23}));
    EXPECT_EQ(cmds[1].Color, 0x0000FFu);  // the series' colour
    if (!c.visible) continue;
    EXPECT_EQ(cmds[2].Points, (std::vector<TPoint>{{1, 29}, {4, 32}, {9, 26}}));
    EXPECT_EQ(cmds[2].PenWidth, 2);
    EXPECT_EQ(cmds[2].Color, c.mark);
  }
  // MenuItemWidth(52) is 62, ten more than its argument.
  EXPECT_EQ(THeartMachine::MenuItemWidth(52), 62);
}

TEST_F(Chart, TheHintCarriesTheValueUnderTheMouseWhenAsked) {
  chart.MouseMove(10, 108);
  EXPECT_EQ(chart.HintValue(), 0);  // not asked for
  EXPECT_EQ(chart.HintText(), "");
  chart.AppendValueToHint = true;
  // Row 108 converts back to 4046 through YToValue; once a hint is set, the value is appended in
  // parentheses.
  chart.MouseMove(10, 108);
  EXPECT_EQ(chart.HintValue(), 4046);
  EXPECT_EQ(chart.HintText(), "Value=4046");
  chart.SetHint("Pen");
  EXPECT_EQ(chart.HintText(), "Pen(Value=4046)");
  chart.ShowHint = false;
  // With ShowHint off, moving to row 0 does not update the value, which stays 4046.
  chart.MouseMove(10, 0);
  EXPECT_EQ(chart.HintValue(), 4046);
}

TEST_F(Chart, RepaintsWhenItsLookChangesAndNotWhileRefreshIsStopped) {
  const std::vector<std::function<void()>> changes = {
      [&] { chart.SetColorBackground(0); }, [&] { chart.SetColorGrid(0); }, [&] { chart.SetHGridCount(5); },
      [&] { chart.SetHTickCount(10); }};
  for (const auto& change : changes) {
    repaints = 0;
    change();
    change();  // the same value again
    // Each setter reports one Repaint for the real change and none for the repeat.
    EXPECT_EQ(repaints, 1);
  }
  repaints = 0;
  chart.StopRefresh = true;
  chart.AddValue(0, 1, "Pressure");
  // While StopRefresh is set, an accepted value reports no Repaint.
  EXPECT_EQ(repaints, 0);
}

}  // namespace
}  // namespace vd
