#pragma once
// A check box. OnClick runs whenever Checked changes, whether the user
// toggled it or the window set it, so a handler sees every change.

#include <functional>

#include "widgets/Control.h"

namespace vd {

class TCheckBox : public TControl {
 public:
  using TControl::TControl;
  TControlKind Kind() const override { return TControlKind::CheckBox; }

  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // The user's click: toggles when enabled.
  void UserClick();

  std::function<void()> OnClick;

 private:
  bool checked_ = false;
};

}  // namespace vd
