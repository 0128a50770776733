#pragma once
// The client's window: draws the pen's strokes, the pressure as line width.

#include <QImage>
#include <QPoint>
#include <QWidget>

#include "VidedaDozavorPen.h"

class TPenCanvas final : public QWidget {
 public:
  explicit TPenCanvas(QWidget* parent = nullptr);
  void AddPacket(const vd::pen::TPenPacket& packet);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QImage image_;
  bool drawing_ = false;  // the tip was down at the last packet
  QPointF last_;
};
