#pragma once
// Chinese characters drawn by hand for the recogniser's tests and benchmark:
// each stroke a polyline in a 100 x 100 writing box, in stroke order, turned
// into ink as a pen would leave it (a point every few pixels, with pressure
// and time).

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/Ink.h"

namespace vd::hanzi {

using TPolyline = std::vector<TInkPoint>;  // X, Y in the box; the rest unused

struct TGlyph {
  std::string text;
  std::vector<TPolyline> strokes;
};

inline const std::vector<TGlyph>& Glyphs() {
  static const std::vector<TGlyph> glyphs{
      {"一", {{{10, 50}, {90, 50}}}},
      {"二", {{{25, 30}, {75, 30}}, {{10, 75}, {90, 75}}}},
      {"三", {{{25, 20}, {75, 20}}, {{30, 50}, {70, 50}}, {{10, 85}, {90, 85}}}},
      {"十", {{{10, 50}, {90, 50}}, {{50, 10}, {50, 90}}}},
      {"口", {{{30, 30}, {30, 75}}, {{30, 30}, {70, 30}, {70, 75}}, {{30, 75}, {70, 75}}}},
      {"中",
       {{{20, 30}, {20, 70}}, {{20, 30}, {80, 30}, {80, 70}}, {{20, 70}, {80, 70}}, {{50, 5}, {50, 95}}}},
      {"土", {{{20, 40}, {80, 40}}, {{50, 10}, {50, 90}}, {{10, 90}, {90, 90}}}},
      {"工", {{{20, 20}, {80, 20}}, {{50, 20}, {50, 80}}, {{10, 80}, {90, 80}}}},
      {"木",
       {{{10, 35}, {90, 35}},
        {{50, 5}, {50, 95}},
        {{48, 38}, {30, 65}, {8, 85}},
        {{52, 38}, {70, 65}, {92, 85}}}},
      {"大", {{{15, 35}, {85, 35}}, {{50, 5}, {48, 35}, {40, 60}, {15, 92}}, {{50, 40}, {70, 65}, {92, 90}}}},
      {"王", {{{20, 15}, {80, 15}}, {{25, 50}, {75, 50}}, {{50, 15}, {50, 85}}, {{10, 85}, {90, 85}}}},
      {"川", {{{20, 15}, {20, 60}, {10, 90}}, {{50, 20}, {50, 80}}, {{80, 10}, {80, 90}}}},
  };
  return glyphs;
}

inline const TGlyph& Glyph(const std::string& text) {
  for (const TGlyph& g : Glyphs()) {
    if (g.text == text) return g;
  }
  return Glyphs().front();
}

// The glyph's strokes as ink in a box of size pixels at (left, top), a point
// every 4 pixels, written at 10 ms a point from time.
inline void Write(TInkStrokes& ink, const TGlyph& glyph, int left, int top = 40, int size = 120,
                  uint32_t time = 0) {
  for (const TPolyline& line : glyph.strokes) {
    TInkStroke stroke;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      const double x0 = left + line[i].X * size / 100.0, y0 = top + line[i].Y * size / 100.0;
      const double x1 = left + line[i + 1].X * size / 100.0, y1 = top + line[i + 1].Y * size / 100.0;
      const int steps = std::max(1, static_cast<int>(std::hypot(x1 - x0, y1 - y0) / 4));
      for (int s = i == 0 ? 0 : 1; s <= steps; ++s) {
        stroke.push_back({static_cast<int32_t>(x0 + (x1 - x0) * s / steps),
                          static_cast<int32_t>(y0 + (y1 - y0) * s / steps), 1200, time});
        time += 10;
      }
    }
    ink.push_back(std::move(stroke));
  }
}

// Characters written left to right, one box apart plus gap pixels.
inline TInkStrokes Line(const std::vector<std::string>& texts, int size = 120, int gap = 30) {
  TInkStrokes ink;
  int left = 20;
  for (const std::string& t : texts) {
    Write(ink, Glyph(t), left, 40, size);
    left += size + gap;
  }
  return ink;
}

}  // namespace vd::hanzi
