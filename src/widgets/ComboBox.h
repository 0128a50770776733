#pragma once
// A drop-down list, or with Style DropDown a list with an edit field. OnChange
// runs for the user's choices and typing only; setting ItemIndex or Text from
// the window does not run it.

#include <functional>
#include <string>
#include <vector>

#include "widgets/Control.h"

namespace vd {

class TComboBox : public TControl {
 public:
  enum class TStyle { DropDownList, DropDown };
  using TControl::TControl;
  TControlKind Kind() const override { return TControlKind::ComboBox; }

  TStyle Style() const { return style_; }
  void SetStyle(TStyle style);

  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items);
  void AddItem(const std::string& item);
  // Empties the list; nothing is selected.
  void ClearItems() { SetItems({}); }

  // -1: nothing selected. An index outside the list selects nothing.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  // The selected item, or what was typed into the edit field.
  const std::string& Text() const { return text_; }
  // DropDownList: selects the item with that text (nothing when none has it).
  // DropDown: the edit field shows the text; the selection stays.
  void SetText(const std::string& text);

  // The user picked an item / typed into the edit field (DropDown only).
  void UserSelect(int index);
  void UserEdit(const std::string& text);

  std::function<void()> OnChange;

 private:
  TStyle style_ = TStyle::DropDownList;
  std::vector<std::string> items_;
  int itemIndex_ = -1;
  std::string text_;
};

}  // namespace vd
