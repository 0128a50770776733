#include "backends/linux/LinuxText.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>

#include "core/Unicode.h"

namespace vd {

namespace {

// Converts text from one encoding to another. At a sequence that does not
// convert, calls onBad(remaining input) which appends a substitute to out and
// returns how many input bytes to skip.
template <typename OnBad>
std::string Convert(const char* to, const char* from, std::string_view text, OnBad onBad) {
  const iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out;
  char buffer[256];
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  for (;;) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const size_t done = iconv(cd, inLeft > 0 ? &in : nullptr, &inLeft, &outPtr, &outLeft);
    const int error = errno;
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    if (done != static_cast<size_t>(-1)) {
      if (inLeft == 0) break;
      continue;
    }
    if (error == E2BIG) continue;
    // EILSEQ or EINVAL (cut off at the end): substitute and go on after it.
    const size_t skip = std::min(inLeft, onBad(std::string_view(in, inLeft), out));
    in += skip;
    inLeft -= skip;
    if (inLeft == 0) break;
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string LinuxText::LocaleCodePage() {
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return "UTF-8";
  std::string codeset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  return codeset.empty() || codeset == "ANSI_X3.4-1968" ? "UTF-8" : codeset;
}

LinuxText::LinuxText(std::string codePage) : codePage_(std::move(codePage)) {
  // A code page iconv does not know is taken as UTF-8 rather than losing every text.
  const iconv_t probe = iconv_open("UTF-8", codePage_.c_str());
  if (probe == reinterpret_cast<iconv_t>(-1)) {
    codePage_ = "UTF-8";
  } else {
    iconv_close(probe);
  }
}

std::string LinuxText::AnsiToUtf8(std::string_view ansi) {
  return Convert("UTF-8", codePage_.c_str(), ansi, [](std::string_view, std::string& out) {
    AppendUtf8(out, kReplacementChar);
    return size_t{1};
  });
}

std::string LinuxText::Utf8ToAnsi(std::string_view utf8) {
  return Convert(codePage_.c_str(), "UTF-8", utf8, [](std::string_view rest, std::string& out) {
    out += '?';
    size_t length = 0;
    NextUtf8(rest, length);
    return length;
  });
}

}  // namespace vd
