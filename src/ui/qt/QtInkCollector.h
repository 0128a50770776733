#pragma once
// The ink collector on the Qt view of a control: it watches the pointer on
// that widget (presses that the widget's children pass on included), takes a
// stroke from the left button's press to its release with the port's live
// pen pressure at each point, and draws the ink on a layer above the
// widget's children that lets the mouse through. The ink is kept in a pixmap
// that grows by each new segment, so drawing stays cheap however long the
// stroke. When the control has no view yet, the collector binds to the view
// once it is made.

#include <QObject>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "platform/Clock.h"
#include "platform/Ink.h"
#include "widgets/StrokeCollector.h"

namespace vd {

class QtInkLayer;

class QtInkCollector final : public QObject, public TStrokeCollector {
 public:
  // ink supplies the live pressure; it and clock must outlive the collector.
  QtInkCollector(const Ink& ink, Clock& clock, TControl& surface);
  ~QtInkCollector() override;

  // The widget drawn on; null before it is made and after it is gone.
  QWidget* View() const { return view_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void StrokeGrew() override;
  void InkChanged() override;

 private:
  void Bind(QWidget& view);
  TInkPoint PointAt(const QPointF& position) const;
  // Ink from a to b as wide as b's pressure makes it; returns the rectangle drawn in.
  QRect DrawSegment(QPainter& painter, const TInkPoint& a, const TInkPoint& b,
                    const TInkDrawingAttributes& attributes) const;
  void DrawStroke(QPainter& painter, const TInkStroke& stroke, const TInkDrawingAttributes& attributes) const;
  // Every completed stroke and the one being drawn, afresh.
  void Redraw();

  const Ink& ink_;
  Clock& clock_;
  QPointer<QWidget> view_;
  QPointer<QtInkLayer> layer_;
};

}  // namespace vd
