/*
 * Reads back what a window currently shows as a TScreenPicture, over a display connection opened
 * at construction and closed at destruction; nothing is read when that connection could not be
 * opened.
 */
#include "X11Screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vd {

TX11Screen::TX11Screen() : display_(XOpenDisplay(nullptr)) {}

TX11Screen::~TX11Screen() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

TScreenPicture TX11Screen::Capture(unsigned long window) {
  TScreenPicture picture;
  XWindowAttributes attributes{};
  // A window that is gone or unreadable yields a picture with no pixels and a zero size, which
  // Empty reports.
  if (display_ == nullptr || XGetWindowAttributes(display_, window, &attributes) == 0) return picture;
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return picture;
  picture.Width = attributes.width;
  picture.Height = attributes.height;
  picture.Pixels.reserve(static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Height));
  for (int y = 0; y < picture.Height; ++y) {
    for (int x = 0; x < picture.Width; ++x) {
      // Masking keeps only the low 24 bits, so every stored pixel has the 0x00RRGGBB form At and
      // SavePng rely on.
      picture.Pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return picture;
}

}  // namespace vd
