// Kept apart from the Xlib code: Qt and Xlib's macros do not mix.

#include <QImage>
#include <QString>

#include "X11Screen.h"

namespace vd {

bool TScreenPicture::SavePng(const std::string& path) const {
  if (Empty()) return false;
  QImage image(Width, Height, QImage::Format_RGB32);
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) image.setPixel(x, y, 0xFF000000u | At(x, y));
  }
  return image.save(QString::fromStdString(path), "PNG");
}

}  // namespace vd
