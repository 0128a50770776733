/*
 * Keeps items, selected index and text in step: a selection makes the text that item's, typing in
 * DropDown clears the index. The setters only notify the view with State or Items; OnChange runs
 * just from the User methods.
 */
#include "widgets/ComboBox.h"

#include <algorithm>
#include <utility>

namespace vd {

void TComboBox::SetStyle(TStyle style) {
  if (style == style_) return;
  style_ = style;
  Notify(TChange::Items);
}

void TComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  itemIndex_ = -1;
  text_.clear();
  Notify(TChange::Items);
}

void TComboBox::AddItem(const std::string& item) {
  items_.push_back(item);
  Notify(TChange::Items);
}

void TComboBox::SetItemIndex(int index) {
  // Example: with three items, index 5 becomes -1 and the text empties.
  if (index < 0 || index >= static_cast<int>(items_.size())) index = -1;
  const std::string text = index < 0 ? std::string() : items_[static_cast<size_t>(index)];
  // Text is compared too, because typing leaves the index at -1 with text that selecting nothing
  // must clear.
  if (index == itemIndex_ && text == text_) return;
  itemIndex_ = index;
  text_ = text;
  Notify(TChange::State);
}

void TComboBox::SetText(const std::string& text) {
  if (style_ == TStyle::DropDownList) {
    // Text missing from the list selects nothing and empties the text.
    auto it = std::find(items_.begin(), items_.end(), text);
    SetItemIndex(it == items_.end() ? -1 : static_cast<int>(it - items_.begin()));
    return;
  }
  if (text == text_) return;
  text_ = text;
  Notify(TChange::State);
}

void TComboBox::UserSelect(int index) {
  if (!Enabled() || index < 0 || index >= static_cast<int>(items_.size())) return;
  SetItemIndex(index);
  if (OnChange) OnChange();
}

void TComboBox::UserEdit(const std::string& text) {
  if (!Enabled() || style_ != TStyle::DropDown) return;
  // Typed text counts as no selection, even when it matches an item.
  itemIndex_ = -1;
  text_ = text;
  Notify(TChange::State);
  if (OnChange) OnChange();
}

}  // namespace vd
