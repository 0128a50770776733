/*
 * Tests LinuxText in three ways: round trips between a named code page and UTF-8, how text that
 * cannot convert is replaced in each direction, and simplified-to-traditional Chinese conversion.
 */
#include <gtest/gtest.h>

#include "backends/linux/LinuxText.h"

namespace vd {
namespace {

TEST(LinuxText, ConvertsBetweenTheCodePageAndUtf8) {
  const struct {
    const char* codePage;
    std::string ansi;
    std::string utf8;
  } cases[] = {
      {"CP1252", "caf\xE9 \x80", "café €"},
      {"GBK", "\xCA\xFD\xCE\xBB\xB0\xE5", "数位板"},
      {"UTF-8", "数位板", "数位板"},
  };
  for (const auto& c : cases) {
    LinuxText text(c.codePage);
    EXPECT_EQ(text.AnsiToUtf8(c.ansi), c.utf8) << c.codePage;
    EXPECT_EQ(text.Utf8ToAnsi(c.utf8), c.ansi) << c.codePage;
  }
}

TEST(LinuxText, SubstitutesWhatDoesNotConvert) {
  LinuxText cp1252("CP1252");
  // Each code point with no CP1252 byte becomes a single "?", whether its UTF-8 form is three
  // bytes or four.
  EXPECT_EQ(cp1252.Utf8ToAnsi("a中b😀c"), "a?b?c");
  EXPECT_EQ(cp1252.AnsiToUtf8("a\x81z"), "a\xEF\xBF\xBDz");  // 0x81 has no character
  LinuxText utf8("UTF-8");
  // Each invalid byte, and also a sequence cut off at the end, becomes U+FFFD. An unknown code
  // page falls back to UTF-8.
  EXPECT_EQ(utf8.AnsiToUtf8("a\xFFz\xE4"), "a\xEF\xBF\xBDz\xEF\xBF\xBD");
  EXPECT_EQ(LinuxText("NO-SUCH-CODEPAGE").CodePage(), "UTF-8");
  EXPECT_EQ(LinuxText("CP1252").AnsiToUtf8(std::string(3000, '\xE9')).size(), 6000u);  // beyond one buffer
}

TEST(LinuxText, TurnsSimplifiedChineseIntoTraditional) {
  LinuxText text("UTF-8");
  EXPECT_EQ(text.ToTraditionalChinese("逗号 回车 发送 橡皮擦 OK"), "逗號 回車 發送 橡皮擦 OK");
  EXPECT_EQ(text.ToTraditionalChinese(""), "");
}

}  // namespace
}  // namespace vd
