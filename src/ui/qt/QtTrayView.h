#pragma once
// The tray icon model on QSystemTrayIcon. Without a notification area on the
// desktop the model is told that the shell refused the icon.

#include <QMenu>
#include <QSystemTrayIcon>

#include "widgets/TrayIcon.h"

namespace vd {

class QtTrayView final {
 public:
  explicit QtTrayView(TTrayIcon& tray);
  ~QtTrayView();
  QtTrayView(const QtTrayView&) = delete;
  QtTrayView& operator=(const QtTrayView&) = delete;

  QSystemTrayIcon& Icon() { return icon_; }
  QMenu& Menu() { return menu_; }

 private:
  void Changed(TTrayIcon::TChangeKind kind);
  void RebuildMenu();

  TTrayIcon& tray_;
  TPopupMenu* watchedMenu_ = nullptr;
  QSystemTrayIcon icon_;
  QMenu menu_;
};

}  // namespace vd
