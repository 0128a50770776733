#pragma once
// A track bar and a progress bar: a position kept within Min..Max.
// The track bar's OnChange runs whenever the position changes, whether the
// user moved it or the window set it (also when a new range moves it).

#include <functional>

#include "widgets/Control.h"

namespace vd {

class TRangeControl : public TControl {
 public:
  using TControl::TControl;

  int Min() const { return min_; }
  int Max() const { return max_; }
  // A range with max below min is taken as min..min.
  void SetRange(int min, int max);
  int Position() const { return position_; }
  void SetPosition(int position);
  bool Vertical() const { return vertical_; }
  void SetVertical(bool vertical);

 protected:
  virtual void PositionChanged() {}

 private:
  int min_ = 0;
  int max_ = 10;
  int position_ = 0;
  bool vertical_ = false;
};

class TTrackBar : public TRangeControl {
 public:
  using TRangeControl::TRangeControl;
  TControlKind Kind() const override { return TControlKind::TrackBar; }
  // The user dragged the thumb or pressed a key.
  void UserMove(int position) {
    if (Enabled()) SetPosition(position);
  }
  std::function<void()> OnChange;

 protected:
  void PositionChanged() override {
    if (OnChange) OnChange();
  }
};

class TProgressBar : public TRangeControl {
 public:
  using TRangeControl::TRangeControl;
  TControlKind Kind() const override { return TControlKind::ProgressBar; }
};

}  // namespace vd
