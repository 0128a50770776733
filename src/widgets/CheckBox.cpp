/*
 * Changing Checked notifies the view with State and then runs OnClick; setting the same value does
 * neither.
 */
#include "widgets/CheckBox.h"

namespace vd {

void TCheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Notify(TChange::State);
  if (OnClick) OnClick();
}

void TCheckBox::UserClick() {
  if (Enabled()) SetChecked(!checked_);
}

}  // namespace vd
