#include "ui/qt/QtTrayView.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "ui/qt/QtGraphics.h"
#include "ui/qt/QtPictures.h"

namespace vd {

namespace {

// An icon for an image list entry whose file is missing or unreadable: a
// tablet-coloured disc for the first image, a grey one otherwise.
QIcon FallbackIcon(int index) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(index == 0 ? QColor(0x2E, 0x9E, 0x4F) : QColor(0x9A, 0x9A, 0x9A));
  p.drawEllipse(QRectF(3, 3, 26, 26));
  return QIcon(pixmap);
}

}  // namespace

QtTrayView::QtTrayView(TTrayIcon& tray) : tray_(tray) {
  // The menu is the icon's own: an XEmbed tray opens it on a right click, a
  // StatusNotifierItem host shows it as the exported menu of the item.
  icon_.setContextMenu(&menu_);
  QObject::connect(&icon_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
      case QSystemTrayIcon::Trigger:
        // A tray that gives the icon a place of its own (XEmbed) reports
        // presses and double clicks; one that draws the icon itself
        // (StatusNotifierItem: no geometry) sends only this activation.
        if (icon_.geometry().isEmpty()) {
          tray_.Activate();
        } else {
          tray_.LeftPress();
        }
        break;
      case QSystemTrayIcon::DoubleClick:
        tray_.DoubleClick();
        break;
      default:
        break;
    }
  });
  tray_.SetObserver([this](TTrayIcon::TChangeKind k) { Changed(k); });
  RebuildMenu();
  for (auto k :
       {TTrayIcon::TChangeKind::Image, TTrayIcon::TChangeKind::Hint, TTrayIcon::TChangeKind::Enabled}) {
    Changed(k);
  }
}

QtTrayView::~QtTrayView() {
  tray_.SetObserver(nullptr);
  if (watchedMenu_ != nullptr) watchedMenu_->SetObserver(nullptr);
}

void QtTrayView::RebuildMenu() {
  if (watchedMenu_ != tray_.PopupMenu) {
    if (watchedMenu_ != nullptr) watchedMenu_->SetObserver(nullptr);
    watchedMenu_ = tray_.PopupMenu;
    if (watchedMenu_ != nullptr) watchedMenu_->SetObserver([this] { RebuildMenu(); });
  }
  menu_.clear();
  if (watchedMenu_ == nullptr) return;
  for (TMenuItem* item : watchedMenu_->Items()) {
    QAction* action = menu_.addAction(ToQString(item->Caption()));
    action->setVisible(item->Visible());
    action->setEnabled(item->Enabled());
    if (item->Default()) {
      QFont bold = action->font();
      bold.setBold(true);
      action->setFont(bold);
      menu_.setDefaultAction(action);
    }
    QObject::connect(action, &QAction::triggered, [item] { item->Click(); });
  }
}

void QtTrayView::Changed(TTrayIcon::TChangeKind kind) {
  switch (kind) {
    case TTrayIcon::TChangeKind::Image: {
      const QIcon icon = LoadIcon(ToQString(tray_.ImageFile()));
      icon_.setIcon(icon.isNull() ? FallbackIcon(tray_.ImageIndex()) : icon);
      break;
    }
    case TTrayIcon::TChangeKind::Hint:
      icon_.setToolTip(ToQString(tray_.Hint()));
      break;
    case TTrayIcon::TChangeKind::Enabled:
      if (!tray_.Enabled()) {
        icon_.hide();
      } else if (QSystemTrayIcon::isSystemTrayAvailable()) {
        icon_.show();
      } else {
        tray_.ShellRefused();
      }
      break;
  }
}

}  // namespace vd
