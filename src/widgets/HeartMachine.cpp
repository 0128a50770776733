/*
 * Keeps a fixed row of values per series, shifted one slot left on each AddValue so that slot
 * kNewest holds the latest. Paints them as polylines over a grid scaled between Min and Max.
 * ValueToY and YToValue map values to pixel rows and back for painting and the hint, and the menu
 * methods list named series and toggle their visibility.
 */
#include "widgets/HeartMachine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace vd {

namespace {

// Series i takes entry i (and on past the end, again from the start).
constexpr std::array<TColor, 15> kPalette = {
    0x0000FF,  // red
    0x00FFFF,  // yellow
    0x00FF00,  // lime
    0xFF0000,  // blue
    0xFF00FF,  // fuchsia
    0xFFFF00,  // aqua
    0xC0C0C0,  // silver
    0x808080,  // grey
    0xFFFFFF,  // white
    0x000080,  // maroon
    0x008000,  // green
    0x008080,  // olive
    0x800000,  // navy
    0x800080,  // purple
    0x808000,  // teal
};

// Toward zero; positions far outside any control are held at a distance
// every painter takes.
int Trunc(double v) {
  // Clamping to ±2^24 before the cast keeps the int conversion defined for infinite or huge
  // results, and NaN maps to 0.
  constexpr double kFar = 1 << 24;
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::trunc(std::clamp(v, -kFar, kFar)));
}

}  // namespace

THeartMachine::THeartMachine(TControl* parent, std::string name) : TControl(parent, std::move(name)) {
  // Series 0 starts visible but unnamed, so it paints from the start yet stays out of the menu
  // until it gets a value.
  series_.resize(1);
  series_[0].Visible = true;
}

std::optional<std::string> THeartMachine::AddValue(int index, int32_t value, const std::string& name) {
  if (value > Max || value < Min) return "Point value out of range (" + std::to_string(value) + ")";
  if (index < 0 || index >= kMaxSeries) return "Series index out of range (" + std::to_string(index) + ")";
  if (index >= SeriesCount()) series_.resize(static_cast<size_t>(index) + 1);
  TSeries& s = series_[static_cast<size_t>(index)];
  if (!s.Named) {
    s.Named = true;
    s.Visible = true;
  }
  s.Name = name;
  // Shifts slots 1..kNewest down by one and drops the oldest value in slot 0; slot 254 is never
  // touched.
  std::copy(s.Values.begin() + 1, s.Values.begin() + kNewest + 1, s.Values.begin());
  s.Values[kNewest] = value;
  if (!StopRefresh) Invalidate();
  return std::nullopt;
}

TColor THeartMachine::SeriesColor(int index) {
  const TColor color = kPalette[static_cast<size_t>(index) % kPalette.size()];
  return OnColorQuery ? OnColorQuery(*this, index, color) : color;
}

int THeartMachine::ValueToY(int32_t value) const {
  const double h = Height() - 1;
  const double span = static_cast<double>(Max) - Min;
  // A chart without a span shows every value at the bottom.
  if (span == 0) return Trunc(h);
  // With Height 101, Min 1 and Max 10, h = 100 and span = 9, so value 10 maps to row 0 and value 1
  // to row 100.
  return Trunc(h - h / span * (static_cast<double>(value) - Min));
}

int32_t THeartMachine::YToValue(int y) const {
  const double h = Height() - 1;
  const double span = static_cast<double>(Max) - Min;
  // This inverts ValueToY. With the same chart, y = 0 gives v = 1, flipped to 10 + 1 - 1 = 10; y =
  // 100 gives v = 10, flipped to 1.
  const double v = h > 0 ? std::trunc(y / h * span + Min) : Min;
  const double value = static_cast<double>(Max) + Min - v;
  return static_cast<int32_t>(
      std::clamp<double>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void THeartMachine::Paint(TCanvas& canvas) {
  const int w = Width(), h = Height();
  canvas.Brush.Color = colorBackground_;
  canvas.FillRect({0, 0, w, h});

  canvas.Pen.Color = colorGrid_;
  canvas.Pen.Width = 1;
  // The hGridCount_ rows are spread from the top pixel to the bottom one; a single row sits at y
  // 0.
  const double rowStep = hGridCount_ > 1 ? (h - 1.0) / (hGridCount_ - 1) : 0;
  for (int i = 0; i < hGridCount_; ++i) {
    const int y = Trunc(rowStep * i);
    canvas.MoveTo(0, y);
    canvas.LineTo(w, y);
  }
  if (hTickCount_ == 0) return;
  // c is the width of one horizontal step. With 10 ticks on a 200-wide chart, c = 20 and the
  // vertical lines fall at x = 200, 160, ..., 0.
  const double c = static_cast<double>(w) / hTickCount_;
  // Every second tick, from the right edge.
  for (int k = 0; k <= hTickCount_; k += 2) {
    const int x = Trunc(c * (hTickCount_ - k));
    canvas.MoveTo(x, 0);
    canvas.LineTo(x, h);
  }

  // The newest value at the right edge, one step left for each older one.
  const int points = std::min<int>(hTickCount_, kNewest + 1);
  canvas.Pen.Width = SerialLineWidth;
  for (int i = 0; i < SeriesCount(); ++i) {
    const TSeries& s = series_[static_cast<size_t>(i)];
    if (!s.Visible) continue;
    std::vector<TPoint> line;
    line.reserve(static_cast<size_t>(points));
    for (int j = 0; j < points; ++j)
      line.push_back({Trunc(c * (hTickCount_ - j)), ValueToY(s.Values[kNewest - j])});
    canvas.Pen.Color = SeriesColor(i);
    canvas.Polyline(std::move(line));
  }
}

std::vector<int> THeartMachine::MenuSeries() const {
  std::vector<int> items;
  for (int i = 0; i < SeriesCount(); ++i) {
    if (series_[static_cast<size_t>(i)].Named) items.push_back(i);
  }
  return items;
}

void THeartMachine::MenuItemClick(int index) {
  if (index < 0 || index >= SeriesCount()) return;
  TSeries& s = series_[static_cast<size_t>(index)];
  s.Visible = !s.Visible;
  Invalidate();
}

void THeartMachine::DrawMenuItem(TCanvas& canvas, int index, const TRect& r, bool selected,
                                 const TMenuColors& colors) {
  if (index < 0 || index >= SeriesCount()) return;
  const TSeries& s = series_[static_cast<size_t>(index)];
  canvas.Brush.Color = selected ? colors.ActiveCaption : colors.ButtonFace;
  canvas.FillRect(r);
  canvas.Font = Font();
  canvas.Font.Color = SeriesColor(index);
  // The caption starts 12 pixels in, leaving room for the check mark at left 1..9, which is drawn
  // only while the series is visible.
  canvas.TextOut(r.Left + 12, r.Top + 3, s.Name);
  if (!s.Visible) return;
  canvas.Pen.Width = 2;
  canvas.Pen.Color = selected ? colors.CaptionText : colors.MenuText;
  canvas.Polyline({{r.Left + 1, r.Top + 9}, {r.Left + 4, r.Top + 12}, {r.Left + 9, r.Top + 6}});
}

void THeartMachine::MouseMove(int x, int y) {
  // The value is kept only while both hint switches are on, so HintText may show a value from an
  // earlier move.
  if (ShowHint && AppendValueToHint) hintValue_ = YToValue(y);
  TControl::MouseMove(x, y);
}

std::string THeartMachine::HintText() const {
  if (!AppendValueToHint) return Hint();
  const std::string value = std::to_string(hintValue_);
  // With Hint "Pulse" and value 7 this gives "Pulse(Value=7)"; with no hint it gives "Value=7".
  return Hint().empty() ? "Value=" + value : Hint() + "(Value=" + value + ")";
}

}  // namespace vd
