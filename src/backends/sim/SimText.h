#pragma once
// Code-page conversion for tests: the system code page is UTF-8 (bytes pass
// through, malformed ones become U+FFFD) or a single-byte page given as the
// characters of bytes 0x80..0xFF (ASCII below). Traditional Chinese knows
// only the few characters of the program's own captions that differ.

#include <array>
#include <optional>

#include "platform/Text.h"

namespace vd {

class SimText final : public Text {
 public:
  using TUpperHalf = std::array<char32_t, 128>;  // 0: the byte has no character

  SimText() = default;
  explicit SimText(const TUpperHalf& upperHalf) : upperHalf_(upperHalf) {}
  // ISO 8859-1: every byte is the code point of the same number.
  static TUpperHalf Latin1();

  std::string AnsiToUtf8(std::string_view ansi) override;
  std::string Utf8ToAnsi(std::string_view utf8) override;
  std::string ToTraditionalChinese(std::string_view utf8) override;

 private:
  std::optional<TUpperHalf> upperHalf_;
};

}  // namespace vd
