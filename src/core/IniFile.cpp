/*
 * Keeps a profile file as a list of lines, plus the byte-order mark, line break and final-break
 * flag seen on load, so Text() writes it back unchanged apart from edited lines. Every lookup
 * rescans the lines: FindSection takes the first matching header and the lines up to the next
 * header, and FindKey takes the first matching entry in that span.
 */
#include "core/IniFile.h"

#include "core/AsciiCase.h"
#include "core/TextFile.h"

namespace vd {

namespace {

std::string_view Trim(std::string_view s) {
  // Only spaces and tabs count as blanks, so other whitespace stays part of a name or value.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The name of a section header line, or nothing for any other line.
std::optional<std::string_view> HeaderName(std::string_view line) {
  line = Trim(line);
  if (!line.starts_with('[')) return std::nullopt;
  const size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // The name ends at the first ']', so '[ Keys ] ; note' names Keys. A line with '[' but no ']' is
  // not a header and stays inside the section above it.
  return Trim(line.substr(1, close - 1));
}

std::string Joined(std::string_view a, std::string_view b, std::string_view c) {
  std::string line;
  line.reserve(a.size() + b.size() + c.size());
  return line.append(a).append(b).append(c);
}

struct TEntry {
  std::string_view key, value;
};

std::optional<TEntry> Entry(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.starts_with(';')) return std::nullopt;
  const size_t equals = line.find('=');
  // A non-comment line without '=' is a key with an empty value.
  if (equals == std::string_view::npos) return TEntry{line, {}};
  return TEntry{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

// Blanks, an optional sign, the leading decimal digits; nothing without a digit.
std::optional<int32_t> ParseProfileInteger(std::string_view value) {
  value = Trim(value);
  bool negative = false;
  if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
    negative = value.front() == '-';
    value.remove_prefix(1);
  }
  if (value.empty() || value.front() < '0' || value.front() > '9') return std::nullopt;
  uint32_t total = 0;  // unsigned: overflow wraps, as the system's conversion does
  for (const char c : value) {
    if (c < '0' || c > '9') break;
    total = total * 10 + static_cast<uint32_t>(c - '0');
  }
  // Negation happens in unsigned arithmetic before the cast, so '4294967297' wraps to 1 and '-5'
  // gives 0u - 5, which casts to -5.
  return static_cast<int32_t>(negative ? 0u - total : total);
}

}  // namespace

TIniFile::TIniFile(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) {
    utf8Mark_ = true;
    text.remove_prefix(3);
  }
  const size_t firstBreak = text.find_first_of("\r\n");
  // Only the first break is examined: CRLF keeps the default, and a lone LF or CR becomes the
  // break written after every line.
  if (firstBreak != std::string_view::npos && text.substr(firstBreak, 2) != "\r\n") {
    lineBreak_ = text.substr(firstBreak, 1);
  }
  // Text() adds a break after the last line only when the loaded file ended with one, and an empty
  // file counts as ending with one.
  finalBreak_ = text.empty() || text.back() == '\r' || text.back() == '\n';
  lines_ = SplitLines(text);
}

std::optional<TIniFile::TSpan> TIniFile::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto name = HeaderName(lines_[i]);
    if (!name || !SameAsciiName(*name, section)) continue;
    size_t end = i + 1;
    while (end < lines_.size() && !HeaderName(lines_[end])) ++end;
    return TSpan{i + 1, end};
  }
  return std::nullopt;
}

std::optional<size_t> TIniFile::FindKey(const TSpan& span, std::string_view key) const {
  for (size_t i = span.begin; i < span.end; ++i) {
    const auto entry = Entry(lines_[i]);
    // Comment and blank lines yield no entry, so a commented-out key never matches.
    if (entry && SameAsciiName(entry->key, key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> TIniFile::ReadString(std::string_view section, std::string_view key) const {
  const auto span = FindSection(section);
  if (!span) return std::nullopt;
  const auto line = FindKey(*span, key);
  if (!line) return std::nullopt;
  std::string_view value = Entry(lines_[*line])->value;
  // Only one pair of matching quotes is stripped, so '"abc"' gives abc, while '"abc' or a lone
  // quote stays as it is.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  auto value = ReadString(section, key);
  return value ? std::move(*value) : std::string(def);
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  const auto value = ReadString(section, key);
  if (!value) return def;
  return ParseProfileInteger(*value).value_or(def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // The default is passed on as 1 or 0, so it comes back unchanged when the key is missing or has
  // no leading digit.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const auto span = FindSection(section);
  if (!span) {
    // A new section is set off by a blank line unless the file already ends with one.
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back(Joined("[", section, "]"));
    lines_.push_back(Joined(key, "=", value));
    return;
  }
  if (const auto line = FindKey(*span, key)) {
    // The key keeps its existing spelling and case, and only the value is rewritten, dropping any
    // blanks around '='.
    lines_[*line] = Joined(Entry(lines_[*line])->key, "=", value);
    return;
  }
  // After the section's last non-blank line, so blank separators stay between sections.
  size_t at = span->end;
  while (at > span->begin && Trim(lines_[at - 1]).empty()) --at;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Joined(key, "=", value));
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string TIniFile::Text() const {
  std::string text = utf8Mark_ ? "\xEF\xBB\xBF" : "";
  for (size_t i = 0; i < lines_.size(); ++i) {
    text += lines_[i];
    if (i + 1 < lines_.size() || finalBreak_) text += lineBreak_;
  }
  return text;
}

}  // namespace vd
