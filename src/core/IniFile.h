#pragma once
// A Windows profile (INI) file, read and edited the way the system's profile
// calls do it: section and key names compare case-insensitively (first match
// wins), values are trimmed and lose one pair of surrounding quotes, lines
// starting with ';' are comments. Edits change only the line concerned;
// comments, order, line breaks and every other section are kept.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

class TIniFile {
 public:
  // The file's bytes; text in the system code page (names are ASCII).
  explicit TIniFile(std::string_view text = {});

  std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  // As GetPrivateProfileInt: blanks, an optional sign, then the leading
  // decimal digits ("12ab" is 12, wrapping at 32 bits); def when the key is
  // missing or its value has no leading digit.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  // Any non-zero integer is true.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  // Replaces the key's line, or adds the key at the end of its section, or
  // adds the section at the end of the file.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  // Written as "1" or "0".
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // The whole file, ready to be written.
  std::string Text() const;

 private:
  struct TSpan {
    size_t begin, end;  // lines after the section's header, up to the next header
  };
  std::optional<TSpan> FindSection(std::string_view section) const;
  std::optional<size_t> FindKey(const TSpan& span, std::string_view key) const;

  std::vector<std::string> lines_;
  std::string lineBreak_ = "\r\n";
  bool utf8Mark_ = false;
  bool finalBreak_ = true;
};

}  // namespace vd
