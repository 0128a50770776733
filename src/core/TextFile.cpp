/*
 * Turns a file's raw bytes into lines. DetectEncoding strips a byte-order mark and names the
 * encoding. DecodeUnicode turns the body into UTF-8, reading any body that is not UTF-16 (Ansi
 * included) as UTF-8. SplitLines then cuts the text at CR LF, CR or LF.
 */
#include "core/TextFile.h"

#include "core/Unicode.h"

namespace vd {

TTextBody DetectEncoding(std::string_view file) {
  if (file.starts_with("\xFF\xFE")) return {TextEncoding::Utf16Le, file.substr(2)};
  if (file.starts_with("\xFE\xFF")) return {TextEncoding::Utf16Be, file.substr(2)};
  if (file.starts_with("\xEF\xBB\xBF")) return {TextEncoding::Utf8, file.substr(3)};
  // No mark matched: every byte is kept and the body is labelled Ansi.
  return {TextEncoding::Ansi, file};
}

std::string DecodeUnicode(const TTextBody& body) {
  if (body.encoding != TextEncoding::Utf16Le && body.encoding != TextEncoding::Utf16Be) {
    return SanitizeUtf8(body.bytes);
  }
  const bool little = body.encoding == TextEncoding::Utf16Le;
  std::u16string units;
  units.reserve(body.bytes.size() / 2);
  // The test i + 1 < size stops before a trailing odd byte. For 5 bytes, units come from pairs 0-1
  // and 2-3, and byte 4 is dropped.
  for (size_t i = 0; i + 1 < body.bytes.size(); i += 2) {
    const auto first = static_cast<uint8_t>(body.bytes[i]);
    const auto second = static_cast<uint8_t>(body.bytes[i + 1]);
    // Bytes 41 00 give unit 0x0041 as Utf16Le but 0x4100 as Utf16Be.
    units += static_cast<char16_t>(little ? (second << 8 | first) : (first << 8 | second));
  }
  return Utf16ToUtf8(units);
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // CR followed by LF is one break, so "a\r\nb" gives two lines, not three with an empty one
    // between.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text after the last break becomes a final line. "a\n" yields just "a", and empty text yields
  // no lines.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace vd
