/*
 * Mirrors a TForm as a top-level Qt tool window. The form's observer callback pushes each model
 * change onto the widget, and desktop events (moves, clicks, close requests, paints) go back into
 * the model. The syncing_ flag marks widget changes that came from the model, so moveEvent does
 * not write them back as user moves. Painting asks the form to record draw commands on a TCanvas
 * and replays them with a QPainter. Window flags and the X11 class are applied again whenever the
 * form's state changes, because new flags may create a new native window.
 */
#include "ui/qt/QtFormView.h"

#include <QCloseEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWindow>

#include "ui/qt/QtControlViews.h"
#include "ui/qt/QtGraphics.h"
#include "ui/qt/QtViewBase.h"
#include "ui/qt/QtX11Class.h"

namespace vd {

QtFormView::QtFormView(TForm& form) : QWidget(nullptr), form_(form) {
  setObjectName(ToQString(form_.Name()));
  setMouseTracking(true);
  // Closing this window never counts toward Qt quitting the application when its last window
  // closes.
  setAttribute(Qt::WA_QuitOnClose, false);
  ApplyWindowFlags();
  CreateChildViews(form_, this);
  form_.SetObserver([this](TChange c) { Changed(c); });
  // Visible comes last in the list, so the window is shown only after its geometry, caption and
  // font are already set.
  for (TChange c : {TChange::Bounds, TChange::Caption, TChange::Font, TChange::Enabled, TChange::Visible})
    Changed(c);
}

// Detaches the observer so the form can no longer call into a destroyed widget.
QtFormView::~QtFormView() { form_.SetObserver(nullptr); }

void QtFormView::ApplyWindowFlags() {
  Qt::WindowFlags flags = Qt::Window | Qt::Tool;
  if (form_.Borderless()) flags |= Qt::FramelessWindowHint;
  if (form_.StayOnTop()) flags |= Qt::WindowStaysOnTopHint;
  if (form_.NoActivate()) flags |= Qt::WindowDoesNotAcceptFocus;
  // setWindowFlags hides a visible widget, so visibility is read first and the window is shown
  // again at the end.
  const bool wasVisible = isVisible();
  setWindowFlags(flags);
  setAttribute(Qt::WA_ShowWithoutActivating, form_.NoActivate());
  // AlphaBlend runs from 0 to 255; for example, 128 gives an opacity of about 0.5.
  setWindowOpacity(form_.AlphaBlend() / 255.0);
  // New flags may make a new native window: name it again. It exists from
  // here on, hidden or not, so other processes can find it.
  SetX11WindowClass(*this, form_.Name(), form_.ClassName());
  if (wasVisible) show();
}

void QtFormView::Changed(TChange c) {
  // syncing_ stays set for the whole switch, so a moveEvent caused by setGeometry or setVisible is
  // not echoed back into the model.
  syncing_ = true;
  switch (c) {
    case TChange::Bounds: {
      const TRect& r = form_.Bounds();
      setGeometry(r.Left, r.Top, r.Width, r.Height);
      // A fixed size stops resizing by hand, so the size changes only through the model.
      setFixedSize(r.Width, r.Height);
      break;
    }
    case TChange::Visible:
      setVisible(form_.Visible());
      break;
    case TChange::Enabled:
      setEnabled(form_.Enabled());
      break;
    case TChange::Caption:
      setWindowTitle(ToQString(form_.Caption()));
      break;
    case TChange::Font:
      setFont(ToQFont(form_.Font()));
      break;
    case TChange::State:
      ApplyWindowFlags();
      break;
    case TChange::RequestMove:
      StartMove();
      break;
    case TChange::RequestRaise:
      raise();
      // A NoActivate form is raised without taking focus.
      if (!form_.NoActivate()) activateWindow();
      break;
    default:
      break;
  }
  syncing_ = false;
  update();
}

void QtFormView::StartMove() {
  // startSystemMove returns true when the window system takes over the move; only otherwise is the
  // move done by hand.
  if (windowHandle() != nullptr && windowHandle()->startSystemMove()) return;
  // No window manager to hand the move to: follow the mouse until release.
  dragging_ = true;
  // The cursor's offset from the window's corner is kept so the window does not jump under the
  // pointer. For example, a cursor at (300,200) and a window at (250,180) give (50,20).
  dragOffset_ = QCursor::pos() - pos();
  grabMouse();
}

void QtFormView::showEvent(QShowEvent* e) {
  // Sent before the native window is mapped: the program shows on no taskbar.
  SetX11SkipTaskbar(*this);
  QWidget::showEvent(e);
}

void QtFormView::paintEvent(QPaintEvent*) {
  TCanvas canvas;
  form_.Paint(canvas);
  QPainter painter(this);
  ReplayCommands(painter, canvas.Commands());
}

void QtFormView::closeEvent(QCloseEvent* e) {
  // Ignoring the event keeps the window open; the model's Close decides what happens next.
  e->ignore();
  form_.Close();
}

void QtFormView::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  if (syncing_) return;
  // Moved by the user or the window manager: the model follows.
  const TRect& r = form_.Bounds();
  // Only the position is taken from the widget; the width and height stay as the model has them.
  form_.SetBounds(x(), y(), r.Width, r.Height);
}

void QtFormView::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  form_.MouseDown(ToMouseButton(e->button()), p.x(), p.y());
}

void QtFormView::mouseMoveEvent(QMouseEvent* e) {
  if (dragging_) {
    // The model is not told here; the move triggers moveEvent, which updates the form's bounds.
    move(e->globalPosition().toPoint() - dragOffset_);
    return;
  }
  const QPoint p = e->position().toPoint();
  form_.MouseMove(p.x(), p.y());
}

void QtFormView::mouseReleaseEvent(QMouseEvent* e) {
  if (dragging_) {
    // The release that ends a hand drag undoes grabMouse and gives the form no MouseUp.
    dragging_ = false;
    releaseMouse();
    return;
  }
  const QPoint p = e->position().toPoint();
  form_.MouseUp(ToMouseButton(e->button()), p.x(), p.y());
}

bool GrabToPng(QWidget& widget, const std::string& path) {
  // grab renders the widget into a pixmap; save returns false when the file cannot be written.
  return widget.grab().save(ToQString(path), "PNG");
}

}  // namespace vd
