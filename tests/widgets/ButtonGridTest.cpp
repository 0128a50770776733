/*
 * Checks that the button grid maps a mouse press to the cell under it, reports that cell through
 * OnArrayButtonClicked only on release, and paints each cell with its caption. The fixture sizes a
 * 5 by 3 grid to 182 by 227 pixels and records every reported cell. Each test then drives
 * MouseDown, MouseUp or Paint and compares Pressed() and the recorded clicks.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "widgets/ButtonGrid.h"

namespace vd {
namespace {

using TCell = TButtonGrid::TCell;

struct ButtonGridFixture : ::testing::Test {
  // The digit pad: 5 rows x 3 columns in 182 x 227 pixels -> cells 60 x 45.
  TButtonGrid grid{nullptr, "btnDigit"};
  std::vector<TCell> clicked;
  ButtonGridFixture() {
    grid.SetBounds(0, 0, 182, 227);
    grid.SetGrid(5, 3, {"/", "*", "-", "7", "8", "9", "4", "5", "6", "1", "2", "3", "0", ".", "+"});
    grid.OnArrayButtonClicked = [this](int col, int row) { clicked.push_back({col, row}); };
  }
};

TEST_F(ButtonGridFixture, PressPicksTheCellAndReleaseReportsIt) {
  struct Case {
    int pressX, pressY, releaseX, releaseY;
    std::optional<TCell> reported;
  };
  // Cells are 60 by 45, so x 59 and y 44 still fall in cell 0,0 and 60,45 starts cell 1,1. Both
  // 180 and 225 lie in the leftover 2 pixels past the last full column and the last full row,
  // where no cell is picked.
  const Case cases[] = {
      {0, 0, 0, 0, TCell{0, 0}},
      {59, 44, 59, 44, TCell{0, 0}},
      {60, 45, 60, 45, TCell{1, 1}},
      {179, 224, 179, 224, TCell{2, 4}},
      {65, 100, 500, -20, TCell{1, 2}},  // released far away: still the
                                         // pressed cell
      {180, 10, 180, 10, std::nullopt},  // right of the last full column
      {10, 225, 10, 225, std::nullopt},  // below the last full row
  };
  for (const Case& c : cases) {
    clicked.clear();
    grid.MouseDown(TMouseButton::Left, c.pressX, c.pressY);
    EXPECT_EQ(grid.Pressed(), c.reported);
    grid.MouseUp(TMouseButton::Left, c.releaseX, c.releaseY);
    EXPECT_EQ(grid.Pressed(), std::nullopt);
    // A press outside every cell must report nothing on release, so the expected list is then
    // empty rather than holding one entry.
    EXPECT_EQ(clicked, c.reported ? std::vector<TCell>{*c.reported} : std::vector<TCell>{})
        << c.pressX << "," << c.pressY;
  }
}

TEST_F(ButtonGridFixture, PaintsSilverCellsWithThePressedOneWhite) {
  grid.MouseDown(TMouseButton::Left, 70, 50);  // column 1, row 1: "8"
  TCanvas canvas;
  grid.Paint(canvas);
  std::vector<TDrawCommand> fills, texts;
  for (const TDrawCommand& c : canvas.Commands()) {
    if (c.Kind == TDrawCommand::TKind::FillRect) fills.push_back(c);
    if (c.Kind == TDrawCommand::TKind::TextRect) texts.push_back(c);
  }
  ASSERT_EQ(fills.size(), 15u);
  ASSERT_EQ(texts.size(), 15u);
  for (size_t i = 0; i < fills.size(); ++i) {
    // The pressed cell is the fifth in row-major order, index 4, at column 1 and row 1; it alone
    // is filled white.
    EXPECT_EQ(fills[i].Color, i == 4 ? kClWhite : kClSilver) << i;
  }
  // The fill rectangle sits one pixel in from the cell's 60,45 corner, and the caption is drawn in
  // that same rectangle.
  EXPECT_EQ(fills[4].Rect, (TRect{61, 46, 60, 45}));
  EXPECT_EQ(texts[4].Text, "8");
  EXPECT_EQ(texts[4].Rect, fills[4].Rect);
}

}  // namespace
}  // namespace vd
