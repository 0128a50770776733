#pragma once
// A canvas that records what is drawn as commands; a view replays them on the
// screen and a test reads them. The pen, brush and font work as on a Windows
// canvas: lines use the pen (width 0 draws the thinnest line), fills the
// brush, text the font. Text is UTF-8.

#include <string>
#include <vector>

#include "widgets/Graphics.h"

namespace vd {

struct TDrawCommand {
  enum class TKind {
    Line,       // Points[0] -> Points[1] with PenWidth, Color
    Polyline,   // Points in order with PenWidth, Color
    FillRect,   // Rect filled with Color
    FrameRect,  // one-pixel outline of Rect in Color
    RoundRect,  // Rect filled with Color, outline in PenColor (kClNone: none), corner Radius
    Text,       // Text at Points[0] (top-left) in Font, Color = Font.Color
    TextRect,   // Text placed in Rect by TextFlags, in Font
    Picture,    // the image file named by Text, scaled into Rect
  };
  TKind Kind = TKind::Line;
  std::vector<TPoint> Points;
  TRect Rect;
  TColor Color = kClBlack;
  TColor PenColor = kClNone;
  int PenWidth = 1;
  int Radius = 0;
  unsigned TextFlags = 0;
  std::string Text;
  TFont Font;
  friend bool operator==(const TDrawCommand&, const TDrawCommand&) = default;
};

// Placement of text in a rectangle (TextRect); one horizontal and one vertical choice.
namespace TextFlags {
constexpr unsigned Left = 0x0, HCenter = 0x1, Right = 0x2;
constexpr unsigned Top = 0x0, VCenter = 0x4, Bottom = 0x8;
constexpr unsigned WordWrap = 0x10;
constexpr unsigned NoClip = 0x20;  // text longer than the rectangle runs on past it
constexpr unsigned Centered = HCenter | VCenter;
}  // namespace TextFlags

class TCanvas {
 public:
  struct TPen {
    TColor Color = kClBlack;
    int Width = 1;
  };
  struct TBrush {
    TColor Color = kClWhite;
  };

  TPen Pen;
  TBrush Brush;
  TFont Font;

  void MoveTo(int x, int y) { penPos_ = {x, y}; }
  TPoint PenPos() const { return penPos_; }
  // A line from the pen position to (x, y), which becomes the pen position.
  void LineTo(int x, int y);
  void Polyline(std::vector<TPoint> points);
  void FillRect(const TRect& r);
  void FrameRect(const TRect& r, TColor color);
  // Filled with the brush; outlined with the pen unless outline is kClNone.
  void RoundRect(const TRect& r, int radius, TColor outline);
  void TextOut(int x, int y, const std::string& text);
  void TextRect(const TRect& r, const std::string& text, unsigned flags = TextFlags::Centered);
  void DrawPicture(const TRect& r, const std::string& file);

  // Appends a command recorded elsewhere (a canvas drawn into another).
  void Replay(const TDrawCommand& command) { commands_.push_back(command); }

  const std::vector<TDrawCommand>& Commands() const { return commands_; }
  void Clear() { commands_.clear(); }

 private:
  std::vector<TDrawCommand> commands_;
  TPoint penPos_;
};

}  // namespace vd
