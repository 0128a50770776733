#pragma once
// The part every control view shares: subscribing to its model and keeping
// the widget's geometry, visibility, enabled state, hint and font in step.

#include <QMouseEvent>
#include <QWidget>

#include "ui/qt/QtGraphics.h"
#include "ui/qt/QtViewRegistry.h"
#include "widgets/Control.h"

namespace vd {

inline TMouseButton ToMouseButton(Qt::MouseButton b) {
  if (b == Qt::RightButton) return TMouseButton::Right;
  if (b == Qt::MiddleButton) return TMouseButton::Middle;
  return TMouseButton::Left;
}

template <typename W>
class TQtView : public W {
 public:
  TQtView(TControl& model, QWidget* parent) : W(parent), model_(model) {
    this->setObjectName(ToQString(model.Name()));
    model_.SetObserver([this](TChange c) { Changed(c); });
    QtViewRegistry::Instance().Add(model_, *this);
  }
  ~TQtView() override {
    QtViewRegistry::Instance().Remove(model_, *this);
    model_.SetObserver(nullptr);
  }
  TQtView(const TQtView&) = delete;
  TQtView& operator=(const TQtView&) = delete;

 protected:
  // Call at the end of the concrete view's constructor.
  void SyncAll() {
    for (TChange c : {TChange::Bounds, TChange::Enabled, TChange::Hint, TChange::Font, TChange::Color,
                      TChange::Caption, TChange::Items, TChange::State, TChange::Visible}) {
      Changed(c);
    }
  }

  virtual void Changed(TChange c) {
    switch (c) {
      case TChange::Bounds: {
        const TRect& r = model_.Bounds();
        this->setGeometry(r.Left, r.Top, r.Width, r.Height);
        break;
      }
      case TChange::Visible:
        this->setVisible(model_.Visible());
        break;
      case TChange::Enabled:
        this->setEnabled(model_.Enabled());
        break;
      case TChange::Hint:
        this->setToolTip(ToQString(model_.Hint()));
        break;
      case TChange::Font:
        this->setFont(ToQFont(model_.Font()));
        break;
      default:
        break;
    }
    SyncOwn(c);
    this->update();
  }
  virtual void SyncOwn(TChange) {}

  // The mouse within a control's bounds is that control's, as on Windows: an
  // event the widget leaves unaccepted (a plain QWidget's default, a check
  // box beside its text) would go on to the parent, and a press reaching the
  // panel's background starts moving the window, which takes the pointer and
  // with it the control's release.
  void mousePressEvent(QMouseEvent* e) override {
    W::mousePressEvent(e);
    model_.MouseDown(ToMouseButton(e->button()), e->position().toPoint().x(), e->position().toPoint().y());
    e->accept();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    W::mouseMoveEvent(e);
    model_.MouseMove(e->position().toPoint().x(), e->position().toPoint().y());
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    W::mouseReleaseEvent(e);
    model_.MouseUp(ToMouseButton(e->button()), e->position().toPoint().x(), e->position().toPoint().y());
    e->accept();
  }

  TControl& model_;
};

}  // namespace vd
