#pragma once
// A scrolling line chart, like a monitor trace: one or more series over a
// grid, each new value entering at the right edge while the older ones move
// left. Each series keeps its newest 254 values and shows the newest
// HTickCount of them. The chart paints as drawing commands (background,
// grid, series) that its view draws off screen and copies once, so frequent
// updates never flicker; it covers its whole rectangle. Its popup menu has
// one owner-drawn, checkable item per series that hides or shows it, and its
// hint can carry the value under the mouse.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "widgets/Control.h"

namespace vd {

class THeartMachine : public TControl {
 public:
  static constexpr int kSlots = 255;   // per series; slots 0..253 are used
  static constexpr int kNewest = 253;  // the slot of the newest value
  static constexpr int kMaxSeries = 256;
  using TRow = std::array<int32_t, kSlots>;

  // The system colours an owner-drawn menu item is drawn with.
  struct TMenuColors {
    TColor ActiveCaption = RgbColor(153, 180, 209);  // a selected item's face
    TColor ButtonFace = RgbColor(240, 240, 240);     // any other item's face
    TColor CaptionText = kClBlack;                   // the check mark on a selected item
    TColor MenuText = kClBlack;                      // the check mark elsewhere
  };

  THeartMachine(TControl* parent, std::string name);
  TControlKind Kind() const override { return TControlKind::HeartMachine; }

  // Adding a value does not repaint while set.
  bool StopRefresh = false;
  // Each of these four repaints when it changes.
  TColor ColorBackground() const { return colorBackground_; }
  void SetColorBackground(TColor c) { SetLook(colorBackground_, c); }
  TColor ColorGrid() const { return colorGrid_; }
  void SetColorGrid(TColor c) { SetLook(colorGrid_, c); }
  uint8_t HGridCount() const { return hGridCount_; }
  void SetHGridCount(uint8_t n) { SetLook(hGridCount_, n); }
  // Points drawn per series, and the number of horizontal steps.
  uint8_t HTickCount() const { return hTickCount_; }
  void SetHTickCount(uint8_t n) { SetLook(hTickCount_, n); }
  // The values at the bottom and the top edge.
  int32_t Min = 1;
  int32_t Max = 10;
  int32_t SerialLineWidth = 1;
  bool ShowHint = true;
  bool AppendValueToHint = false;
  // Asked for each series' colour with the series and the palette's choice.
  std::function<TColor(THeartMachine& sender, int index, TColor color)> OnColorQuery;

  // Appends value to series index, whose menu item is captioned name. A
  // value outside Min..Max, or an index that is negative or not below
  // kMaxSeries, changes nothing and gives the error's message.
  std::optional<std::string> AddValue(int index, int32_t value, const std::string& name);

  // Series 0 exists from the start; one made to reach a higher index stays
  // hidden and out of the menu until it is given a value itself.
  int SeriesCount() const { return static_cast<int>(series_.size()); }
  const TRow& Values(int index) const { return series_.at(static_cast<size_t>(index)).Values; }
  bool SeriesVisible(int index) const { return series_.at(static_cast<size_t>(index)).Visible; }
  const std::string& SeriesName(int index) const { return series_.at(static_cast<size_t>(index)).Name; }
  TColor SeriesColor(int index);

  // The vertical position of a value and the value at a vertical position,
  // truncated toward zero.
  int ValueToY(int32_t value) const;
  int32_t YToValue(int y) const;

  bool OwnerDrawn() const override { return true; }
  void Paint(TCanvas& canvas) override;

  // The series in the menu, in the order of their items.
  std::vector<int> MenuSeries() const;
  // Hides or shows the series of an item, and repaints.
  void MenuItemClick(int index);
  static int MenuItemWidth(int captionWidth) { return captionWidth + 10; }
  void DrawMenuItem(TCanvas& canvas, int index, const TRect& r, bool selected, const TMenuColors& colors);

  // Keeps the value under the mouse for the hint when both hint switches are on.
  void MouseMove(int x, int y) override;
  int32_t HintValue() const { return hintValue_; }
  // The hint as shown: the value under the mouse appended when asked for.
  std::string HintText() const;

 private:
  struct TSeries {
    TRow Values{};
    bool Visible = false;
    bool Named = false;  // has had a value: it is in the menu
    std::string Name;
  };

  template <typename T>
  void SetLook(T& field, T value) {
    if (field == value) return;
    field = value;
    Invalidate();
  }

  TColor colorBackground_ = kClBlack;
  TColor colorGrid_ = 0x008000;
  uint8_t hGridCount_ = 5;
  uint8_t hTickCount_ = 10;
  std::vector<TSeries> series_;
  int32_t hintValue_ = 0;
};

}  // namespace vd
