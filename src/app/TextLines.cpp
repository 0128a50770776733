/*
 * Turns raw file bytes into lines: a byte-order mark picks a Unicode decoding, and otherwise the
 * bytes go through the system code page.
 */
#include "app/TextLines.h"

#include "core/TextFile.h"
#include "platform/Text.h"

namespace vd {

std::vector<std::string> TextFileLines(const std::vector<uint8_t>& file, Text& text) {
  const std::string bytes(file.begin(), file.end());
  const TTextBody body = DetectEncoding(bytes);
  return SplitLines(body.encoding == TextEncoding::Ansi ? text.AnsiToUtf8(body.bytes) : DecodeUnicode(body));
}

}  // namespace vd
