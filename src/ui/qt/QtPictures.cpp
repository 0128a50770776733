/*
 * Loads picture files into pixmaps at a requested logical size. SVG files are rendered into an
 * image of the device size; other formats are loaded and scaled smoothly with the aspect ratio
 * ignored. LoadPicture caches its results in QPixmapCache under a key of path, size and ratio,
 * while LoadIcon renders each of kIconSizes with no cache.
 */
#include "ui/qt/QtPictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace vd {

namespace {

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64};

QPixmap Render(const QString& path, QSize size, qreal ratio) {
  // For example, 32x32 at ratio 2 is rendered at 64x64 device pixels, and the pixmap then reports
  // 32x32 logical pixels.
  const QSize device = size * ratio;
  if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
    QSvgRenderer svg(path);
    if (!svg.isValid()) return {};
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    // The painter is ended before the image becomes a pixmap.
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
  }
  QPixmap pixmap;
  if (!pixmap.load(path)) return {};
  // The picture is stretched to fill the size whatever its own aspect ratio.
  pixmap = pixmap.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

}  // namespace

QPixmap LoadPicture(const QString& path, QSize size) {
  // An empty size gives a null pixmap and creates no cache entry.
  if (size.isEmpty()) return {};
  // Without a QGuiApplication the ratio is 1.
  const qreal ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
  const QString key =
      QStringLiteral("vd:%1:%2x%3@%4").arg(path).arg(size.width()).arg(size.height()).arg(ratio);
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  pixmap = Render(path, size, ratio);
  // Null results are not cached, so a file that failed is tried again on the next call.
  if (!pixmap.isNull()) QPixmapCache::insert(key, pixmap);
  return pixmap;
}

QIcon LoadIcon(const QString& path) {
  QIcon icon;
  for (int side : kIconSizes) {
    const QPixmap pixmap = Render(path, QSize(side, side), 1.0);
    // If any size fails the result is a null icon, never an icon with only some of its sizes.
    if (pixmap.isNull()) return {};
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace vd
