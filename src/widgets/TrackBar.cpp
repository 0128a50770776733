/*
 * Range and position setters for range controls. A new range re-clamps the position, and only a
 * real change of position runs PositionChanged.
 */
#include "widgets/TrackBar.h"

#include <algorithm>

namespace vd {

void TRangeControl::SetRange(int min, int max) {
  // A range of 5..2 becomes 5..5.
  max = std::max(min, max);
  if (min == min_ && max == max_) return;
  min_ = min;
  max_ = max;
  Notify(TChange::Items);
  // Example: with position 8 and a new range 0..5, the position becomes 5 and PositionChanged
  // runs.
  SetPosition(position_);
}

void TRangeControl::SetPosition(int position) {
  position = std::clamp(position, min_, max_);
  if (position == position_) return;
  position_ = position;
  Notify(TChange::State);
  PositionChanged();
}

void TRangeControl::SetVertical(bool vertical) {
  if (vertical == vertical_) return;
  vertical_ = vertical;
  Notify(TChange::Bounds);
}

}  // namespace vd
