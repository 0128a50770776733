#pragma once
// Splits ink written left to right into characters by the horizontal gaps
// between groups of strokes. Strokes whose horizontal extents overlap (or
// nearly touch) belong to one group; neighbouring groups are joined while
// the joined group stays about as wide as the line is high, since a
// character is roughly square: so a character of separate parts (川, 八)
// stays whole, and two characters side by side come apart.

#include <cstddef>
#include <vector>

#include "platform/Ink.h"

namespace vd {

// The bounding box of some strokes in surface pixels.
struct TInkBox {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
};

TInkBox BoxOf(const TInkStrokes& strokes, const std::vector<size_t>& indices);

// The characters from left to right, each as the indices of its strokes in
// the order they were written. Empty strokes belong to none.
std::vector<std::vector<size_t>> SegmentCharacters(const TInkStrokes& strokes);

}  // namespace vd
