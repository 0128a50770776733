#pragma once
// Conversions between UTF-8 (the program's text) and UTF-16 (wide texts of
// files and of the system). Malformed input never fails: each bad sequence
// becomes U+FFFD, so the result is always well-formed.

#include <cstdint>
#include <string>
#include <string_view>

namespace vd {

constexpr char32_t kReplacementChar = 0xFFFD;

// Appends code point cp as UTF-8 (a surrogate or a value beyond U+10FFFF as U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);
// Decodes one code point at text[pos] and advances pos by its length
// (by one byte for a malformed sequence, which yields U+FFFD).
char32_t NextUtf8(std::string_view text, size_t& pos);

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
// Well-formed UTF-8: text itself, or with every malformed sequence replaced.
std::string SanitizeUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);

}  // namespace vd
