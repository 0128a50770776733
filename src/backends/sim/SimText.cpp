/*
 * Converts text between the system code page and UTF-8 for tests. With no table the page is UTF-8,
 * and both directions pass through SanitizeUtf8. A 128-entry table maps bytes 0x80..0xFF, and
 * bytes below 0x80 stay ASCII.
 */
#include "backends/sim/SimText.h"

#include <algorithm>

#include "core/Unicode.h"

namespace vd {

SimText::TUpperHalf SimText::Latin1() {
  TUpperHalf half{};
  // Entry i holds code point 0x80 + i, so byte 0xE9 (i = 0x69) reads as U+00E9.
  for (size_t i = 0; i < half.size(); ++i) half[i] = static_cast<char32_t>(0x80 + i);
  return half;
}

std::string SimText::AnsiToUtf8(std::string_view ansi) {
  if (!upperHalf_) return SanitizeUtf8(ansi);
  std::string out;
  for (const char c : ansi) {
    const auto byte = static_cast<uint8_t>(c);
    const char32_t cp = byte < 0x80 ? byte : (*upperHalf_)[byte - 0x80];
    // A zero entry marks a byte with no character, and that byte becomes the replacement character
    // rather than U+0000.
    AppendUtf8(out, cp == 0 ? kReplacementChar : cp);
  }
  return out;
}

std::string SimText::Utf8ToAnsi(std::string_view utf8) {
  if (!upperHalf_) return SanitizeUtf8(utf8);
  std::string out;
  for (size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = NextUtf8(utf8, pos);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    const auto it = std::find(upperHalf_->begin(), upperHalf_->end(), cp);
    // The reverse lookup is a linear search where the first matching entry wins, and a code point
    // the page lacks becomes '?'.
    out += it == upperHalf_->end() ? '?' : static_cast<char>(0x80 + (it - upperHalf_->begin()));
  }
  return out;
}

std::string SimText::ToTraditionalChinese(std::string_view utf8) {
  struct TPair {
    char32_t simplified, traditional;
  };
  static constexpr TPair kPairs[] = {{U'号', U'號'}, {U'车', U'車'}, {U'发', U'發'}};
  std::string out;
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp = NextUtf8(utf8, pos);
    for (const TPair& p : kPairs) {
      if (cp == p.simplified) cp = p.traditional;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace vd
