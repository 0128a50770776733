/*
 * Each drawing call copies the current pen, brush or font values into a new command and appends
 * it, so changing Pen, Brush or Font later leaves recorded commands as they were.
 */
#include "widgets/Canvas.h"

#include <utility>

namespace vd {

void TCanvas::LineTo(int x, int y) {
  TDrawCommand c;
  c.Kind = TDrawCommand::TKind::Line;
  // The line starts at the pen position left by MoveTo or the previous LineTo.
  c.Points = {penPos_, {x, y}};
  c.Color = Pen.Color;
  c.PenWidth = Pen.Width;
  commands_.push_back(std::move(c));
  penPos_ = {x, y};
}

void TCanvas::Polyline(std::vector<TPoint> points) {
  // An empty list records nothing and keeps the pen position; otherwise the pen ends on the last
  // point.
  if (points.empty()) return;
  penPos_ = points.back();
  TDrawCommand c;
  c.Kind = TDrawCommand::TKind::Polyline;
  c.Points = std::move(points);
  c.Color = Pen.Color;
  c.PenWidth = Pen.Width;
  commands_.push_back(std::move(c));
}

void TCanvas::FillRect(const TRect& r) {
  TDrawCommand c;
  c.Kind = TDrawCommand::TKind::FillRect;
  c.Rect = r;
  c.Color = Brush.Color;
  commands_.push_back(std::move(c));
}

void TCanvas::FrameRect(const TRect& r, TColor color) {
  TDrawCommand c;
  c.Kind = TDrawCommand::TKind::FrameRect;
  c.Rect = r;
  c.Color = color;
  commands_.push_back(std::move(c));
}

void TCanvas::RoundRect(const TRect& r, int radius, TColor outline) {
  TDrawCommand c;
  c.Kind = TDrawCommand::TKind::RoundRect;
  c.Rect = r;
  c.Radius = radius;
  // Fill comes from the brush and outline width from the pen, but the outline colour from the
  // argument.
  c.Color = Brush.Color;
  c.PenColor = outline;
  c.PenWidth = Pen.Width;
  commands_.push_back(std::move(c));
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  TDrawCommand c;
  c.Kind = TDrawCommand::TKind::Text;
  c.Points = {{x, y}};
  c.Text = text;
  c.Font = Font;
  // Color repeats the font colour so replay needs no look into Font for it.
  c.Color = Font.Color;
  commands_.push_back(std::move(c));
}

void TCanvas::TextRect(const TRect& r, const std::string& text, unsigned flags) {
  TDrawCommand c;
  c.Kind = TDrawCommand::TKind::TextRect;
  c.Rect = r;
  c.TextFlags = flags;
  c.Text = text;
  c.Font = Font;
  c.Color = Font.Color;
  commands_.push_back(std::move(c));
}

void TCanvas::DrawPicture(const TRect& r, const std::string& file) {
  TDrawCommand c;
  c.Kind = TDrawCommand::TKind::Picture;
  c.Rect = r;
  // The file name travels in Text; no colour or font is recorded.
  c.Text = file;
  commands_.push_back(std::move(c));
}

}  // namespace vd
