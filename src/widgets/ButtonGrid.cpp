/*
 * Lays a Rows x Cols grid inside the control's bounds less a one-pixel border, maps mouse
 * positions to cells, and keeps the pressed cell from a left press until its release, which
 * reports it through OnArrayButtonClicked.
 */
#include "widgets/ButtonGrid.h"

#include <utility>

namespace vd {

void TButtonGrid::SetGrid(int rows, int cols, std::vector<std::string> captions) {
  // Negative counts become zero, an empty grid.
  rows_ = rows < 0 ? 0 : rows;
  cols_ = cols < 0 ? 0 : cols;
  captions_ = std::move(captions);
  // A pressed cell from the old layout could name a cell that no longer exists.
  pressed_.reset();
  Invalidate();
}

std::optional<TButtonGrid::TCell> TButtonGrid::CellAt(int x, int y) const {
  const int w = CellWidth();
  const int h = CellHeight();
  if (w <= 0 || h <= 0 || x < 0 || y < 0) return std::nullopt;
  // Example: width 102 and 4 columns give w = 25; x = 60 is column 2, while x = 100 gives column
  // 4, past the grid, so nothing.
  const TCell cell{x / w, y / h};
  if (cell.Col >= cols_ || cell.Row >= rows_) return std::nullopt;
  return cell;
}

void TButtonGrid::Paint(TCanvas& canvas) {
  const int w = CellWidth();
  const int h = CellHeight();
  canvas.Font = Font();
  for (int row = 0; row < rows_; ++row) {
    for (int col = 0; col < cols_; ++col) {
      const TRect cell{1 + col * w, 1 + row * h, w, h};
      canvas.Brush.Color = pressed_ == TCell{col, row} ? kClWhite : kClSilver;
      canvas.FillRect(cell);
      canvas.FrameRect(cell, kClGray);
      // Captions run in row order; cells past the end of the list stay blank.
      const size_t index = static_cast<size_t>(row * cols_ + col);
      if (index < captions_.size()) canvas.TextRect(cell, captions_[index], TextFlags::Centered);
    }
  }
}

void TButtonGrid::MouseDown(TMouseButton button, int x, int y) {
  if (!Enabled()) return;
  if (button == TMouseButton::Left) {
    pressed_ = CellAt(x, y);
    Invalidate();
  }
  TControl::MouseDown(button, x, y);
}

void TButtonGrid::MouseUp(TMouseButton button, int x, int y) {
  if (!Enabled()) return;
  std::optional<TCell> cell;
  if (button == TMouseButton::Left) {
    // Clears the pressed cell before any handler runs, so the repaint and handlers see it
    // released.
    cell = std::exchange(pressed_, std::nullopt);
    Invalidate();
  }
  TControl::MouseUp(button, x, y);
  // Runs after the base handler, so OnMouseUp sees the release first; a press outside every cell
  // reports nothing.
  if (cell && OnArrayButtonClicked) OnArrayButtonClicked(cell->Col, cell->Row);
}

}  // namespace vd
