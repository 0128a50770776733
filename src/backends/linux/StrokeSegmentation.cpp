#include "backends/linux/StrokeSegmentation.h"

#include <algorithm>
#include <limits>

namespace vd {

namespace {

// Groups closer than this part of the line height count as touching.
constexpr double kTouching = 0.08;
// A joined group may be this much wider than the line is high.
constexpr double kSquareness = 1.25;

struct TGroup {
  std::vector<size_t> strokes;
  int32_t left, right;
};

}  // namespace

TInkBox BoxOf(const TInkStrokes& strokes, const std::vector<size_t>& indices) {
  TInkBox box{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
              std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
  for (const size_t i : indices) {
    for (const TInkPoint& p : strokes[i]) {
      box.Left = std::min(box.Left, p.X);
      box.Top = std::min(box.Top, p.Y);
      box.Right = std::max(box.Right, p.X);
      box.Bottom = std::max(box.Bottom, p.Y);
    }
  }
  return box.Left > box.Right ? TInkBox{} : box;
}

std::vector<std::vector<size_t>> SegmentCharacters(const TInkStrokes& strokes) {
  std::vector<size_t> order;
  for (size_t i = 0; i < strokes.size(); ++i) {
    if (!strokes[i].empty()) order.push_back(i);
  }
  if (order.empty()) return {};
  const TInkBox all = BoxOf(strokes, order);
  // A line of one flat character (一) still has a sensible height.
  const double lineHeight = std::max({static_cast<double>(all.Height()), all.Width() / 8.0, 1.0});
  std::vector<TInkBox> boxes(strokes.size());
  for (const size_t i : order) boxes[i] = BoxOf(strokes, {i});
  std::ranges::stable_sort(order, [&boxes](size_t a, size_t b) { return boxes[a].Left < boxes[b].Left; });

  // Strokes that overlap horizontally.
  std::vector<TGroup> groups;
  for (const size_t i : order) {
    const TInkBox& b = boxes[i];
    if (!groups.empty() && b.Left <= groups.back().right + kTouching * lineHeight) {
      groups.back().strokes.push_back(i);
      groups.back().right = std::max(groups.back().right, b.Right);
    } else {
      groups.push_back({{i}, b.Left, b.Right});
    }
  }
  // Parts joined while the character stays about square.
  std::vector<TGroup> characters;
  for (TGroup& g : groups) {
    if (!characters.empty() && g.right - characters.back().left <= kSquareness * lineHeight) {
      TGroup& c = characters.back();
      c.strokes.insert(c.strokes.end(), g.strokes.begin(), g.strokes.end());
      c.right = std::max(c.right, g.right);
    } else {
      characters.push_back(std::move(g));
    }
  }
  std::vector<std::vector<size_t>> result;
  for (TGroup& c : characters) {
    std::ranges::sort(c.strokes);
    result.push_back(std::move(c.strokes));
  }
  return result;
}

}  // namespace vd
