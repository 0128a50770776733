/*
 * Binds a TStrokeCollector to the Qt view of its surface control. An event filter on the view
 * turns left-button presses, moves during collection and left-button releases into PenDown,
 * PenMove and PenUp, with each point stamped with the clock's tick and the live pressure.
 * QtInkLayer is a transparent child kept on top that holds the ink pixmap. StrokeGrew paints only
 * the newest segment into the pixmap, and Redraw paints every stroke again. The collector binds to
 * the view at construction when the view exists, otherwise when the registry's queued Added signal
 * names the surface's view.
 */
#include "ui/qt/QtInkCollector.h"

#include <QChildEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

#include "ui/qt/QtGraphics.h"
#include "ui/qt/QtViewRegistry.h"

namespace vd {

// The ink above the surface's children; the mouse goes through it.
class QtInkLayer final : public QWidget {
 public:
  explicit QtInkLayer(QWidget& surface) : QWidget(&surface) {
    setObjectName("InkLayer");
    // Mouse events pass through the layer to the controls beneath it, and with no system
    // background only the ink pixmap shows.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    FitToSurface();
    show();
  }

  QPixmap& Ink() { return ink_; }
  // Takes the surface's size with no ink on it.
  void FitToSurface() {
    setGeometry(parentWidget()->rect());
    // The pixmap is made again empty at the new size, so old ink is lost until Redraw is called,
    // as the Resize case does.
    ink_ = QPixmap(size());
    ink_.fill(Qt::transparent);
    raise();
  }

 protected:
  // Only the exposed part of the pixmap is copied.
  void paintEvent(QPaintEvent* e) override { QPainter(this).drawPixmap(e->rect(), ink_, e->rect()); }

 private:
  QPixmap ink_;
};

QtInkCollector::QtInkCollector(const Ink& ink, Clock& clock, TControl& surface)
    : TStrokeCollector(surface), ink_(ink), clock_(clock) {
  QtViewRegistry& views = QtViewRegistry::Instance();
  // Queued: a view enters the registry while it is still being made.
  connect(
      &views, &QtViewRegistry::Added, this,
      [this](const TControl* model, QWidget* view) {
        // When the queued call arrives, the registry must still map the surface to this view, so a
        // view replaced in the meantime is not bound.
        if (model == &Surface() && QtViewRegistry::Instance().ViewOf(Surface()) == view) Bind(*view);
      },
      Qt::QueuedConnection);
  // A view that already exists is bound at once.
  if (QWidget* view = views.ViewOf(surface)) Bind(*view);
}

QtInkCollector::~QtInkCollector() {
  if (view_) view_->removeEventFilter(this);
  // data() is null when the layer was already deleted along with its view, so it is never deleted
  // twice.
  delete layer_.data();
}

void QtInkCollector::Bind(QWidget& view) {
  // Binding the same view again does nothing; a new view gets a fresh layer, and the old filter
  // and old layer are removed.
  if (view_ == &view) return;
  if (view_) view_->removeEventFilter(this);
  delete layer_.data();
  view_ = &view;
  layer_ = new QtInkLayer(view);
  view.installEventFilter(this);
  // Redraw puts the strokes already collected onto the new layer.
  Redraw();
}

TInkPoint QtInkCollector::PointAt(const QPointF& position) const {
  const QPoint p = position.toPoint();
  // The pressure is 0 when the port offers no live pressure function.
  const uint16_t pressure = ink_.LivePressure ? ink_.LivePressure() : 0;
  return TInkPoint{p.x(), p.y(), pressure, clock_.GetTickCount()};
}

bool QtInkCollector::eventFilter(QObject* watched, QEvent* event) {
  if (watched != view_ || !layer_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // Only the left button starts a stroke; other buttons leave the ink alone.
      if (mouse->button() == Qt::LeftButton) PenDown(PointAt(mouse->position()));
      break;
    }
    case QEvent::MouseMove:
      if (CollectingInk()) PenMove(PointAt(static_cast<QMouseEvent*>(event)->position()));
      break;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) PenUp();
      break;
    case QEvent::Resize:
      layer_->FitToSurface();
      Redraw();
      break;
    case QEvent::ChildAdded:
      // A control made later would lie above the ink.
      if (static_cast<QChildEvent*>(event)->child() != layer_) layer_->raise();
      break;
    default:
      break;
  }
  return false;  // the surface and its controls see the pointer as before
}

QRect QtInkCollector::DrawSegment(QPainter& painter, const TInkPoint& a, const TInkPoint& b,
                                  const TInkDrawingAttributes& attributes) const {
  // The width comes from the attribute's width, b's pressure and the view's horizontal logical
  // DPI, so each segment is as wide as its end point makes it.
  const double width = InkWidthPixels(attributes.Width, b.Pressure, view_->logicalDpiX());
  const QPointF from(a.X, a.Y), to(b.X, b.Y);
  // A segment of zero length is drawn as a filled circle whose diameter is the width; a width of 4
  // gives a radius of 2.
  if (from == to) {
    // A dot: the pen's round end alone.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(attributes.Color));
    painter.drawEllipse(to, width / 2, width / 2);
  } else {
    painter.setPen(QPen(ToQColor(attributes.Color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(from, to);
  }
  // The margin covers half the pen plus one pixel for antialiasing; a width of 3 gives ceil(1.5)+1
  // = 3 pixels on each side of the segment's box.
  const int margin = static_cast<int>(std::ceil(width / 2)) + 1;
  return QRect(QPoint(a.X, a.Y), QPoint(b.X, b.Y)).normalized().adjusted(-margin, -margin, margin, margin);
}

void QtInkCollector::DrawStroke(QPainter& painter, const TInkStroke& stroke,
                                const TInkDrawingAttributes& attributes) const {
  // The first point is paired with itself, so a stroke of one point draws a dot.
  for (size_t i = 0; i < stroke.size(); ++i)
    DrawSegment(painter, stroke[i == 0 ? 0 : i - 1], stroke[i], attributes);
}

void QtInkCollector::StrokeGrew() {
  if (!layer_) return;
  const TInkStroke& stroke = CurrentStroke();
  QPainter painter(&layer_->Ink());
  painter.setRenderHint(QPainter::Antialiasing);
  // Only the rectangle around the newest segment is repainted; a stroke of one point pairs that
  // point with itself and draws a dot.
  layer_->update(DrawSegment(painter, stroke.size() > 1 ? stroke[stroke.size() - 2] : stroke.back(),
                             stroke.back(), DrawingAttributes()));
}

void QtInkCollector::InkChanged() {
  // Before the collector is bound there is no layer, and nothing is drawn.
  if (layer_) Redraw();
}

void QtInkCollector::Redraw() {
  // Each completed stroke is drawn with its own attributes, and the stroke in progress with the
  // current DrawingAttributes.
  layer_->Ink().fill(Qt::transparent);
  {
    QPainter painter(&layer_->Ink());
    painter.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < Strokes().size(); ++i) DrawStroke(painter, Strokes()[i], StrokeAttributes()[i]);
    DrawStroke(painter, CurrentStroke(), DrawingAttributes());
  }
  // update comes after the painter's scope has ended, so painting on the pixmap has finished.
  layer_->update();
}

}  // namespace vd
