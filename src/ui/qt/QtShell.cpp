#include "ui/qt/QtShell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace vd {

void QtShell::MessageBeep(unsigned) {
  if (loop_.IsMainThread()) {
    QApplication::beep();
  } else {
    loop_.Post([] { QApplication::beep(); });
  }
}

Shell::BoxResult QtShell::MessageBox(const std::string& text, const std::string& caption, BoxButtons buttons,
                                     BoxIcon icon) {
  QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
  switch (icon) {
    case BoxIcon::None:
      break;
    case BoxIcon::Error:
      qtIcon = QMessageBox::Critical;
      break;
    case BoxIcon::Warning:
      qtIcon = QMessageBox::Warning;
      break;
    case BoxIcon::Information:
      qtIcon = QMessageBox::Information;
      break;
  }
  const bool withCancel = buttons == BoxButtons::OkCancel;
  QMessageBox box(qtIcon, QString::fromStdString(caption), QString::fromStdString(text),
                  withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
  // No owner: the box must not hide behind the always-on-top windows.
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::Ok);
  return box.exec() == QMessageBox::Cancel ? BoxResult::Cancel : BoxResult::Ok;
}

bool QtShell::OpenAddress(const std::string& address) {
  // On X11 the desktop's URL handler (xdg-open, else $BROWSER) is started
  // detached: false when there is none or it cannot be started.
  const QUrl url = QUrl::fromUserInput(QString::fromStdString(address));
  return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace vd
