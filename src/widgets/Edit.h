#pragma once
// A one-line edit field. CharCase converts every text it takes (ASCII
// letters), so the field shows what the model holds; MaxLength limits what
// the user types, in characters (0: no limit), and a field of one character
// is overtyped. OnChange runs whenever the text changes, by the user or the
// window.

#include <cstddef>
#include <functional>
#include <string>

#include "widgets/Control.h"

namespace vd {

class TEdit : public TControl {
 public:
  enum class TCharCase { Normal, Lower, Upper };
  using TControl::TControl;
  TControlKind Kind() const override { return TControlKind::Edit; }

  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  TCharCase CharCase() const { return charCase_; }
  void SetCharCase(TCharCase charCase);
  size_t MaxLength() const { return maxLength_; }
  void SetMaxLength(size_t characters);

  // What the user typed: the whole new text of the field.
  void UserEdit(const std::string& text);

  std::function<void()> OnChange;

 private:
  std::string Converted(std::string text) const;

  std::string text_;
  TCharCase charCase_ = TCharCase::Normal;
  size_t maxLength_ = 0;
};

}  // namespace vd
