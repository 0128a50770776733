#pragma once
// Colours, geometry and fonts as the windows describe them: colours are
// Windows COLORREF values (0x00BBGGRR), lengths are pixels.

#include <cstdint>
#include <string>

namespace vd {

using TColor = uint32_t;

constexpr TColor RgbColor(uint8_t r, uint8_t g, uint8_t b) {
  return TColor{r} | (TColor{g} << 8) | (TColor{b} << 16);
}
constexpr uint8_t RedOf(TColor c) { return static_cast<uint8_t>(c); }
constexpr uint8_t GreenOf(TColor c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t BlueOf(TColor c) { return static_cast<uint8_t>(c >> 16); }

constexpr TColor kClBlack = 0x000000;
constexpr TColor kClWhite = 0xFFFFFF;
constexpr TColor kClRed = 0x0000FF;
constexpr TColor kClYellow = 0x00FFFF;
constexpr TColor kClGray = 0x808080;
constexpr TColor kClSilver = 0xC0C0C0;
constexpr TColor kClSkyBlue = 0xF0CAA6;
// Not a colour: "use the parent's or the system's look". Outside 24 bits on purpose.
constexpr TColor kClNone = 0x1FFFFFFF;

struct TPoint {
  int X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Left, top, width, height, as the form layouts give them.
struct TRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int Right() const { return Left + Width; }
  int Bottom() const { return Top + Height; }
  // Bounds included on the left and top, excluded on the right and bottom.
  bool Contains(int x, int y) const { return x >= Left && y >= Top && x < Right() && y < Bottom(); }
  friend bool operator==(const TRect&, const TRect&) = default;
};

// Height follows the Windows convention: negative is the character height in
// pixels, positive the cell height; 0 is the toolkit's default size.
struct TFont {
  std::string Name = "MS Shell Dlg 2";
  int Height = -11;
  bool Bold = false;
  TColor Color = kClBlack;
  friend bool operator==(const TFont&, const TFont&) = default;
  // The Height of a size in points on a 96 dpi screen (10 pt -> -13).
  static constexpr int HeightOfPoints(int points) { return -((points * 96 + 36) / 72); }
};

}  // namespace vd
