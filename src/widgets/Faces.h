#pragma once
// What the windows draw over their flat buttons and along their edges, with
// the geometry the windows fix: w and h are the face's or the client area's
// width and height.

#include "widgets/Canvas.h"

namespace vd {

// A close button's cross: white while hot or down, else idle; with
// m = min(w, h) and b = (m - m / 2) / 2, lines of width b / 2 from
// (w/2 - b, h/2 - b) to (w/2 + b, h/2 + b) and from (w/2 - b, h/2 + b) to
// (w/2 + b, h/2 - b).
void DrawCrossFace(TCanvas& canvas, int w, int h, bool hot, bool down, TColor idle);

// A confirm button's check mark: red while down, else white while hot, else
// idle; with b = h/3 + h/8, one line of width h / 8 from (w/4, b) to
// (2 (w/5), h + h/4 - b) to (4 (w/5) + w/20, h/5).
void DrawCheckFace(TCanvas& canvas, int w, int h, bool hot, bool down, TColor idle);

// A one-pixel frame along the client area's edges: lines from (0, 0) to
// (w - 1, 0) to (w - 1, h - 1) to (0, h - 1) and back to (0, 0).
void DrawEdgeFrame(TCanvas& canvas, int w, int h, TColor color);

}  // namespace vd
