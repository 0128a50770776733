#pragma once
// A grid of buttons drawn as one control: Rows x Cols cells of
// (width - 2) / Cols by (height - 2) / Rows pixels from (1, 1), captions in
// row order. A left press picks the cell at column x / cell width and row
// y / cell height and shows it pressed (white on the silver faces); the
// release reports that cell wherever the mouse is then. A press in the few
// pixels right of or below the last full cell picks nothing.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "widgets/Control.h"

namespace vd {

class TButtonGrid : public TControl {
 public:
  struct TCell {
    int Col = 0, Row = 0;
    friend bool operator==(const TCell&, const TCell&) = default;
  };

  using TControl::TControl;
  TControlKind Kind() const override { return TControlKind::ButtonGrid; }

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  void SetGrid(int rows, int cols, std::vector<std::string> captions);
  const std::vector<std::string>& Captions() const { return captions_; }
  // The cell under (x, y), if any.
  std::optional<TCell> CellAt(int x, int y) const;
  std::optional<TCell> Pressed() const { return pressed_; }

  // column, row of the cell pressed.
  std::function<void(int col, int row)> OnArrayButtonClicked;

  bool OwnerDrawn() const override { return true; }
  void Paint(TCanvas& canvas) override;
  void MouseDown(TMouseButton button, int x, int y) override;
  void MouseUp(TMouseButton button, int x, int y) override;

 private:
  int CellWidth() const { return cols_ > 0 ? (Width() - 2) / cols_ : 0; }
  int CellHeight() const { return rows_ > 0 ? (Height() - 2) / rows_ : 0; }

  int rows_ = 0;
  int cols_ = 0;
  std::vector<std::string> captions_;
  std::optional<TCell> pressed_;
};

}  // namespace vd
