#pragma once
// The top-level window of a form model: borderless and always on top as the
// model says, without a taskbar button, its controls at their bounds. The
// model decides everything; closing from the desktop asks the model to Close.

#include <QPoint>
#include <QWidget>

#include <string>

#include "widgets/Form.h"

namespace vd {

class QtFormView final : public QWidget {
 public:
  // The form's controls must exist already; their views are made here.
  explicit QtFormView(TForm& form);
  ~QtFormView() override;
  QtFormView(const QtFormView&) = delete;
  QtFormView& operator=(const QtFormView&) = delete;

  TForm& Form() const { return form_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent*) override;
  void closeEvent(QCloseEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void Changed(TChange c);
  void ApplyWindowFlags();
  void StartMove();

  TForm& form_;
  bool syncing_ = false;
  // Moving by hand where the window manager cannot move the window for us.
  bool dragging_ = false;
  QPoint dragOffset_;
};

// Saves a picture of the widget as it is drawn now. False when it cannot be written.
bool GrabToPng(QWidget& widget, const std::string& path);

}  // namespace vd
