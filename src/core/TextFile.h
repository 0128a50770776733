#pragma once
// Reading text files as lines, the way a Windows string list loads them: the
// encoding from a byte-order mark, lines broken at CR LF, CR or LF.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

enum class TextEncoding { Ansi, Utf8, Utf16Le, Utf16Be };

struct TTextBody {
  TextEncoding encoding;
  std::string_view bytes;  // the file without its byte-order mark
};

// FF FE: UTF-16 LE, FE FF: UTF-16 BE, EF BB BF: UTF-8; no mark: the system (ANSI) code page.
TTextBody DetectEncoding(std::string_view file);
// UTF-8 text of a body in one of the Unicode encodings (not Ansi). A trailing
// odd byte of UTF-16 is dropped; malformed sequences become U+FFFD.
std::string DecodeUnicode(const TTextBody& body);
// A final line break ends the last line rather than starting an empty one.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace vd
