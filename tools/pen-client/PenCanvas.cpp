#include "PenCanvas.h"

#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

using namespace vd::pen;

namespace {
constexpr double kMaxWidth = 12.0;  // pixels at full pressure
}

TPenCanvas::TPenCanvas(QWidget* parent) : QWidget(parent) {
  setWindowTitle("Pen client");
  resize(640, 480);
  // In the middle of the screen, where the pointer of a fresh desktop rests.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - rect().center());
  }
}

void TPenCanvas::resizeEvent(QResizeEvent* e) {
  QImage next(e->size(), QImage::Format_RGB32);
  next.fill(Qt::white);
  QPainter(&next).drawImage(0, 0, image_);
  image_ = next;
}

void TPenCanvas::AddPacket(const TPenPacket& packet) {
  // Positions are in 1/4096 of the mapped area; the canvas stands for all of it.
  const QPointF at(packet.X * width() / double(kCoordinateScale),
                   packet.Y * height() / double(kCoordinateScale));
  const bool tip =
      (packet.PenStatus & kStatusInRange) == kStatusInRange && (packet.PenStatus & kStatusTip) != 0;
  if (tip && drawing_) {
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = 0.5 + kMaxWidth * packet.Pressure / kMaxPressure;
    p.setPen(QPen(Qt::black, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(last_, at);
    update();
  }
  drawing_ = tip;
  last_ = at;
}

void TPenCanvas::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, image_); }
