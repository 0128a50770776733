#pragma once
// The program's pictures from their files: SVG drawn by Qt SVG at the size
// asked for (sharp at any size and device pixel ratio), other formats loaded
// and scaled. A missing or unreadable file gives a null picture.

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace vd {

// The picture at this size in device-independent pixels; cached per file and size.
QPixmap LoadPicture(const QString& path, QSize size);
// An icon with the sizes trays and menus ask for (16 to 64 pixels); null when
// the file gives no picture.
QIcon LoadIcon(const QString& path);

}  // namespace vd
