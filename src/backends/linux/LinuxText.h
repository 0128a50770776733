#pragma once
// Code-page conversion through iconv. The system code page is the one of the
// user's locale (LC_CTYPE from the environment); a plain ASCII locale counts
// as UTF-8, which agrees with it on every ASCII byte. Simplified to
// Traditional Chinese through OpenCC.

#include <string>

#include "platform/Text.h"

namespace vd {

class LinuxText final : public Text {
 public:
  // codePage: an iconv encoding name such as "CP1252" or "GBK".
  explicit LinuxText(std::string codePage = LocaleCodePage());
  static std::string LocaleCodePage();

  std::string AnsiToUtf8(std::string_view ansi) override;
  std::string Utf8ToAnsi(std::string_view utf8) override;
  // Through OpenCC's Simplified to Traditional table (LinuxTextChinese.cpp).
  std::string ToTraditionalChinese(std::string_view utf8) override;

  const std::string& CodePage() const { return codePage_; }

 private:
  std::string codePage_;
};

}  // namespace vd
