/*
 * Tests how ink is split into characters along horizontal gaps. It then tests the Zinnia
 * recognizer on the fixture's glyphs, on rows of glyphs, and with a model file that does not
 * exist.
 */
#include <gtest/gtest.h>

#include "HanziStrokes.h"
#include "backends/linux/StrokeSegmentation.h"
#include "backends/linux/ZinniaRecognizer.h"
#include "backends/sim/SimEventLoop.h"

namespace vd {
namespace {

// Strokes as horizontal bars from x0 to x1 at heights 0..100.
TInkStrokes Bars(std::initializer_list<std::pair<int, int>> spans) {
  TInkStrokes ink;
  for (const auto& [x0, x1] : spans) ink.push_back({{x0, 0, 1, 0}, {x1, 100, 1, 0}});
  return ink;
}

TEST(StrokeSegmentation, SplitsAtTheGapsBetweenCharacterSizedGroups) {
  struct TCase {
    const char* name;
    TInkStrokes ink;
    std::vector<std::vector<size_t>> characters;
  };
  // Bars are 100 high. Strokes within one 100-wide span stay together even with gaps between them,
  // while a 30-wide gap between two such spans splits them. Groups are listed left to right, which
  // is why the later stroke 2 joins the first group and the right-to-left row comes out reversed.
  const TCase cases[] = {
      {"one stroke", Bars({{0, 100}}), {{0}}},
      {"overlapping strokes", Bars({{0, 80}, {20, 100}, {40, 60}}), {{0, 1, 2}}},
      {"parts with gaps inside one square", Bars({{0, 10}, {45, 55}, {90, 100}}), {{0, 1, 2}}},
      {"two characters side by side", Bars({{0, 100}, {130, 230}}), {{0}, {1}}},
      {"a part added later to the first", Bars({{0, 60}, {130, 230}, {70, 100}}), {{0, 2}, {1}}},
      {"written right to left", Bars({{260, 360}, {130, 230}, {0, 100}}), {{2}, {1}, {0}}},
      {"no ink", {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SegmentCharacters(c.ink), c.characters);
  }
  TInkStrokes withEmpty = Bars({{0, 100}});
  withEmpty.insert(withEmpty.begin(), TInkStroke{});
  // The empty stroke is skipped, but indices still count original positions, so the bar is
  // reported as 1.
  EXPECT_EQ(SegmentCharacters(withEmpty), (std::vector<std::vector<size_t>>{{1}}));
}

class ZinniaTest : public ::testing::Test {
 protected:
  SimClock clock;
  // Members are built in declaration order. So the clock exists before the loop, and the loop
  // before the recognizer, each of which takes the one before it.
  SimEventLoop loop{clock};
  ZinniaRecognizer recognizer{loop};
};

TEST_F(ZinniaTest, RecognisesEachCharacterOfTheFixture) {
  ASSERT_NE(std::string(ZinniaRecognizer::kName).find("中文"), std::string::npos);
  for (const hanzi::TGlyph& g : hanzi::Glyphs()) {
    // Alone and filling the box, a mouth is the enclosure 囗; in a line it is 口.
    if (g.text == "口") continue;
    TInkStrokes ink;
    hanzi::Write(ink, g, 20);
    EXPECT_EQ(recognizer.Recognize(ink), g.text);
  }
}

TEST_F(ZinniaTest, RecognisesSeveralCharactersWrittenInARow) {
  EXPECT_EQ(recognizer.Recognize(hanzi::Line({"十", "口", "中"})), "十口中");
  EXPECT_EQ(recognizer.Recognize(hanzi::Line({"川", "木", "二", "大", "王"}, 80, 20)), "川木二大王");
  EXPECT_EQ(recognizer.Recognize({}), "");
}

TEST_F(ZinniaTest, AMissingModelMakesNoContext) {
  ZinniaRecognizer missing(loop, "/nonexistent/handwriting.model");
  EXPECT_EQ(missing.CreateRecognizerContext(), nullptr);
  EXPECT_EQ(missing.Recognize(hanzi::Line({"十"})), "");
}

}  // namespace
}  // namespace vd
