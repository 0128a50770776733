/*
 * Shared bookkeeping for ink collectors. PenDown, PenMove and PenUp take a stroke from its first
 * point into the list of completed strokes, and the StrokeGrew and InkChanged hooks tell a back
 * end what to draw or erase. Strokes and their attributes are kept in parallel vectors that are
 * always added to and erased from together, so one index names the same stroke in both.
 */
#include "widgets/StrokeCollector.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace vd {

namespace {

constexpr double kInkUnitsPerInch = 2540;  // 0.01 mm

// These are the control kinds that handle a press themselves, so ink never starts on them.
bool TakesClicks(TControlKind kind) {
  switch (kind) {
    case TControlKind::FlatButton:
    case TControlKind::CheckBox:
    case TControlKind::ComboBox:
    case TControlKind::Edit:
    case TControlKind::TrackBar:
    case TControlKind::ButtonGrid:
      return true;
    default:
      return false;
  }
}

// A visible control below parent (x, y in parent's pixels) that handles a
// click at the point itself, or would when enabled.
bool ClickTargetAt(const TControl& parent, int x, int y) {
  for (const TControl* child : parent.Controls()) {
    if (!child->Visible() || !child->Bounds().Contains(x, y)) continue;
    if (TakesClicks(child->Kind())) return true;
    if (ClickTargetAt(*child, x - child->Left(), y - child->Top())) return true;
  }
  return false;
}

}  // namespace

double InkWidthPixels(double inkWidth, uint16_t pressure, double dpi) {
  // Example: a width of 53 at 96 dpi gives 53*96/2540, about 2.0 px. At pressure 1024 that becomes
  // 1.0 px, and at 512 it becomes 0.5, which is raised to 1. A pressure above 2048 counts as full.
  const double full = inkWidth * dpi / kInkUnitsPerInch;
  return std::max(1.0, full * std::min<uint16_t>(pressure, TStrokeCollector::kFullPressure) /
                           TStrokeCollector::kFullPressure);
}

void TStrokeCollector::SetEnabled(bool enabled) {
  enabled_ = enabled;
  // Enabling, or disabling while no stroke is under way, only flips the switch. InkChanged runs
  // only when a stroke in progress is dropped.
  if (enabled_ || !collecting_) return;
  collecting_ = false;
  current_.clear();
  InkChanged();
}

void TStrokeCollector::DeleteStroke(size_t index) {
  if (index >= strokes_.size()) return;
  strokes_.erase(strokes_.begin() + static_cast<std::ptrdiff_t>(index));
  strokeAttributes_.erase(strokeAttributes_.begin() + static_cast<std::ptrdiff_t>(index));
  InkChanged();
}

void TStrokeCollector::DeleteStrokes() {
  strokes_.clear();
  strokeAttributes_.clear();
  InkChanged();
}

bool TStrokeCollector::PenDown(const TInkPoint& point) {
  // A second PenDown during a stroke is refused, so the stroke under way is not restarted.
  if (!enabled_ || collecting_ || ClickTargetAt(surface_, point.X, point.Y)) return false;
  collecting_ = true;
  current_.assign(1, point);
  StrokeGrew();
  return true;
}

void TStrokeCollector::PenMove(const TInkPoint& point) {
  if (!collecting_) return;
  current_.push_back(point);
  StrokeGrew();
}

void TStrokeCollector::PenUp() {
  if (!collecting_) return;
  collecting_ = false;
  // current_ is cleared after the move so that CurrentStroke reliably reads empty.
  strokes_.push_back(std::move(current_));
  strokeAttributes_.push_back(attributes_);
  current_.clear();
  // A copy: the handler may replace itself.
  const std::function<void()> onStroke = OnStroke;
  if (onStroke) onStroke();
}

}  // namespace vd
