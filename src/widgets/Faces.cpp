/*
 * Draws the marks the windows lay over flat button faces and along client edges, each from the
 * face size alone, with the pen set first.
 */
#include "widgets/Faces.h"

#include <algorithm>

namespace vd {

void DrawCrossFace(TCanvas& canvas, int w, int h, bool hot, bool down, TColor idle) {
  const int m = std::min(w, h);
  // For a 20×20 face, m = 20 and b = (20 - 10) / 2 = 5, so each stroke spans 10 pixels with a pen
  // width of 2.
  const int b = (m - m / 2) / 2;
  canvas.Pen.Width = b / 2;
  canvas.Pen.Color = hot || down ? kClWhite : idle;
  const int cx = w / 2, cy = h / 2;
  canvas.MoveTo(cx - b, cy - b);
  canvas.LineTo(cx + b, cy + b);
  canvas.MoveTo(cx - b, cy + b);
  canvas.LineTo(cx + b, cy - b);
}

void DrawCheckFace(TCanvas& canvas, int w, int h, bool hot, bool down, TColor idle) {
  canvas.Pen.Color = down ? kClRed : hot ? kClWhite : idle;
  canvas.Pen.Width = h / 8;
  const int b = h / 3 + h / 8;
  canvas.MoveTo(w / 4, b);
  canvas.LineTo(2 * (w / 5), h + h / 4 - b);
  canvas.LineTo(4 * (w / 5) + w / 20, h / 5);
}

void DrawEdgeFrame(TCanvas& canvas, int w, int h, TColor color) {
  canvas.Pen.Color = color;
  canvas.Pen.Width = 1;
  canvas.MoveTo(0, 0);
  canvas.LineTo(w - 1, 0);
  canvas.LineTo(w - 1, h - 1);
  canvas.LineTo(0, h - 1);
  canvas.LineTo(0, 0);
}

}  // namespace vd
