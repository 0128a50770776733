/*
 * Checks line splitting, byte-order-mark detection and UTF-8/UTF-16 conversion. DetectEncoding
 * picks the encoding from the leading mark, Ansi when there is none, and DecodeUnicode turns the
 * body into UTF-8.
 */
#include <gtest/gtest.h>

#include "core/TextFile.h"
#include "core/Unicode.h"

namespace vd {
namespace {

using Lines = std::vector<std::string>;

TEST(TextFile, SplitsLinesAtCrLfCrOrLf) {
  // A CR directly followed by LF counts as one break. A final break adds no empty line, so "\n"
  // gives one empty line and "" gives none.
  EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), (Lines{"a", "", "b"}));
  EXPECT_EQ(SplitLines("\n"), (Lines{""}));
  EXPECT_EQ(SplitLines(""), Lines{});
}

TEST(TextFile, DecodesByTheByteOrderMark) {
  const struct {
    std::string file;
    TextEncoding encoding;
    std::string text;
  } cases[] = {
      {std::string("\xFF\xFEZ\0\xE9\0\x3D\xD8\x00\xDE", 10), TextEncoding::Utf16Le,
       "Z\xC3\xA9\xF0\x9F\x98\x80"},
      {std::string("\xFE\xFF\0Z\0\xE9\xD8\x3D\xDE\x00", 10), TextEncoding::Utf16Be,
       "Z\xC3\xA9\xF0\x9F\x98\x80"},
      {"\xEF\xBB\xBFZ\xC3\xA9", TextEncoding::Utf8, "Z\xC3\xA9"},
      // A lone surrogate and a cut-off unit; malformed UTF-8.
      {std::string("\xFF\xFE\x00\xD8Z\0\x41", 7), TextEncoding::Utf16Le, "\xEF\xBF\xBDZ"},
      {"\xEF\xBB\xBF"
       "a\xC3",
       TextEncoding::Utf8, "a\xEF\xBF\xBD"},
  };
  // In the malformed UTF-16 case the lone surrogate turns into the same three-byte sequence that
  // the cut-off UTF-8 tail produces, and the odd trailing byte is dropped.
  for (const auto& c : cases) {
    const TTextBody body = DetectEncoding(c.file);
    EXPECT_EQ(body.encoding, c.encoding);
    EXPECT_EQ(DecodeUnicode(body), c.text);
  }
  EXPECT_EQ(DetectEncoding("plain").encoding, TextEncoding::Ansi);
}

TEST(Unicode, RoundTripsAndRejectsMalformedUtf8) {
  const std::string text = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
  EXPECT_EQ(Utf8ToUtf16(text), (std::u16string{u'a', 0xE9, 0x4E2D, 0xD83D, 0xDE00}));
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
  EXPECT_TRUE(IsValidUtf8(text + "\xEF\xBF\xBD"));
  // Each bad input must fail IsValidUtf8, and SanitizeUtf8 must turn it into text that passes.
  for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xE4\xB8"}) {
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
    EXPECT_TRUE(IsValidUtf8(SanitizeUtf8(bad)));
  }
}

}  // namespace
}  // namespace vd
