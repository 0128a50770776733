#pragma once
// The notification-area icon with its image list, hint and popup menu.
// Enabling the icon asks the view to add it; when the desktop has no
// notification area the view calls ShellRefused and the icon is disabled
// again (Enabled reads false), so the window can retry later. The popup menu
// belongs to the icon: the tray opens it on a right click (or shows it as
// its own menu), so the model is never asked to open it.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vd {

class TPopupMenu;

class TMenuItem {
 public:
  TMenuItem(TPopupMenu& menu, std::string name, std::string caption);
  ~TMenuItem();
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;

  const std::string& Name() const { return name_; }
  // "&" marks the access key, as in "&Show".
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // The default item is shown in bold.
  bool Default() const { return default_; }
  void SetDefault(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  // The user chose the item: runs OnClick when it is enabled.
  void Click();

  std::function<void()> OnClick;

 private:
  TPopupMenu& menu_;
  std::string name_;
  std::string caption_;
  bool default_ = false;
  bool visible_ = true;
  bool enabled_ = true;
};

class TPopupMenu {
 public:
  const std::vector<TMenuItem*>& Items() const { return items_; }
  // The view's subscription: the items or their looks changed.
  void SetObserver(std::function<void()> observer) { observer_ = std::move(observer); }

 private:
  friend class TMenuItem;
  void Changed() {
    if (observer_) observer_();
  }
  std::vector<TMenuItem*> items_;
  std::function<void()> observer_;
};

class TTrayIcon {
 public:
  enum class TChangeKind { Image, Hint, Enabled };

  // Icon files by index.
  std::vector<std::string> Images;
  TPopupMenu* PopupMenu = nullptr;

  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  // The icon file shown now; empty when the index is outside Images.
  std::string ImageFile() const;
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // From the view.
  void ShellRefused();
  void LeftPress();
  void DoubleClick();
  // The single activation of a tray that sends no double click (one that
  // draws the icon itself and only reports "activated"): what a press and a
  // double click would both have done, so the double click's action stays
  // within reach.
  void Activate();

  std::function<void()> OnLeftPress;
  std::function<void()> OnDblClick;

  void SetObserver(std::function<void(TChangeKind)> observer) { observer_ = std::move(observer); }

 private:
  void Notify(TChangeKind kind) {
    if (observer_) observer_(kind);
  }
  int imageIndex_ = 0;
  std::string hint_;
  bool enabled_ = false;
  std::function<void(TChangeKind)> observer_;
};

}  // namespace vd
