#pragma once
// Case folding of ASCII letters only, as the system compares registry and
// profile-file names (other bytes compare as they are).

#include <algorithm>
#include <string>
#include <string_view>

namespace vd {

constexpr char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ToUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string ToLowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return ToLowerAscii(c); });
  return text;
}
inline std::string ToUpperAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return ToUpperAscii(c); });
  return text;
}

constexpr bool SameAsciiName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ToLowerAscii(x) == ToLowerAscii(y);
         });
}

}  // namespace vd
