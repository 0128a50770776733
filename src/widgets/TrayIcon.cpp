/*
 * Menu items register with their popup menu for their whole lifetime, and each change to an item
 * notifies the menu's observer. The tray icon reports image, hint and enabled changes to its own
 * observer. It forwards view events to its handlers only while enabled.
 */
#include "widgets/TrayIcon.h"

#include <algorithm>
#include <utility>

namespace vd {

TMenuItem::TMenuItem(TPopupMenu& menu, std::string name, std::string caption)
    : menu_(menu), name_(std::move(name)), caption_(std::move(caption)) {
  // The menu keeps raw pointers. The item removes itself in its destructor, which uses menu_, so
  // the menu must outlive its items.
  menu_.items_.push_back(this);
  menu_.Changed();
}

TMenuItem::~TMenuItem() {
  std::erase(menu_.items_, this);
  menu_.Changed();
}

void TMenuItem::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  menu_.Changed();
}

void TMenuItem::SetDefault(bool v) {
  if (v == default_) return;
  default_ = v;
  menu_.Changed();
}

void TMenuItem::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  menu_.Changed();
}

void TMenuItem::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  menu_.Changed();
}

void TMenuItem::Click() {
  // A hidden item does not run OnClick either.
  if (enabled_ && visible_ && OnClick) OnClick();
}

void TTrayIcon::SetImageIndex(int index) {
  if (index == imageIndex_) return;
  imageIndex_ = index;
  Notify(TChangeKind::Image);
}

std::string TTrayIcon::ImageFile() const {
  // A negative index, or an index at or beyond Images.size(), gives an empty name.
  if (imageIndex_ < 0 || imageIndex_ >= static_cast<int>(Images.size())) return {};
  return Images[static_cast<size_t>(imageIndex_)];
}

void TTrayIcon::SetHint(const std::string& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  Notify(TChangeKind::Hint);
}

void TTrayIcon::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Notify(TChangeKind::Enabled);
}

// The icon goes back to disabled and its observer hears of it, so it can be enabled again later.
void TTrayIcon::ShellRefused() { SetEnabled(false); }

void TTrayIcon::LeftPress() {
  if (enabled_ && OnLeftPress) OnLeftPress();
}

void TTrayIcon::DoubleClick() {
  if (enabled_ && OnDblClick) OnDblClick();
}

void TTrayIcon::Activate() {
  // The press handler runs first, then the double-click handler, each only while the icon is
  // enabled.
  LeftPress();
  DoubleClick();
}

}  // namespace vd
