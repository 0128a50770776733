/*
 * Reads and writes the registry export text. ParseRegFile decodes the bytes to UTF-8 and checks
 * the header line. It then walks the lines, starting a TRegKey at each [path] and adding each
 * name=data line to the last key. It stops at the first error with that line's number.
 * FormatRegFile writes the header, a blank line before each key, and each value in the forms
 * ParseData reads back. Key and value names are compared with SameAsciiName.
 */
#include "backends/linux/RegFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

#include "core/AsciiCase.h"
#include "core/TextFile.h"
#include "core/Unicode.h"

namespace vd {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kBreak = "\r\n";

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameAsciiName(text.substr(0, prefix.size()), prefix);
}

// maxDigits caps the length, so 8 digits always fit uint32_t. from_chars takes no sign or 0x
// prefix for an unsigned type, so "0x1f" stops after "0" and fails the end check.
std::optional<uint32_t> ParseHex(std::string_view digits, size_t maxDigits) {
  if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// A quoted string at the start of text with \\ and \" escapes; advances text past it.
std::optional<std::string> TakeQuoted(std::string_view& text) {
  if (!text.starts_with('"')) return std::nullopt;
  std::string out;
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '"') {
      text.remove_prefix(i + 1);
      return out;
    }
    if (text[i] == '\\') {
      if (++i == text.size() || (text[i] != '\\' && text[i] != '"')) return std::nullopt;
    }
    out += text[i];
  }
  return std::nullopt;
}

// The inverse of TakeQuoted: the text a"b comes out as "a\"b", quotes included.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

std::optional<TRegHex> ParseHexList(int32_t type, std::string_view list) {
  TRegHex hex{type, {}};
  if (list.empty()) return hex;
  for (;;) {
    const size_t comma = list.find(',');
    const auto byte = ParseHex(list.substr(0, comma), 2);
    // Every byte must be exactly two digits, so "1" or "001" fail. A trailing comma leaves an
    // empty last item, which fails too. An empty list gives zero bytes.
    if (!byte || list.substr(0, comma).size() != 2) return std::nullopt;
    hex.bytes.push_back(static_cast<uint8_t>(*byte));
    if (comma == std::string_view::npos) return hex;
    list.remove_prefix(comma + 1);
  }
}

std::optional<std::variant<uint32_t, std::string, TRegHex>> ParseData(std::string_view data) {
  if (data.starts_with('"')) {
    auto text = TakeQuoted(data);
    if (!text || !data.empty()) return std::nullopt;
    return std::move(*text);
  }
  if (data.starts_with("dword:")) {
    data.remove_prefix(6);
    // Exported integers always have all eight digits.
    if (data.size() != 8) return std::nullopt;
    if (const auto value = ParseHex(data, 8)) return *value;
    return std::nullopt;
  }
  int32_t type = -1;
  if (data.starts_with("hex(")) {
    const size_t close = data.find("):");
    if (close == std::string_view::npos) return std::nullopt;
    // Example: in "hex(7):41,00" the "):" is at 5, so the digits are "7", the type is 7, and
    // "41,00" is left for the list.
    const auto number = ParseHex(data.substr(4, close - 4), 8);
    if (!number) return std::nullopt;
    type = static_cast<int32_t>(*number);
    data.remove_prefix(close + 2);
  } else if (data.starts_with("hex:")) {
    data.remove_prefix(4);
  } else {
    return std::nullopt;
  }
  if (auto hex = ParseHexList(type, data)) return std::move(*hex);
  return std::nullopt;
}

std::string LineError(size_t number, std::string_view why) {
  return "line " + std::to_string(number) + ": " + std::string(why);
}

// Splits at LF, taking a CR before it as part of the break.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

}  // namespace

TRegParse ParseRegFile(std::string_view file, std::string_view rootName) {
  TRegParse result;
  const TTextBody body = DetectEncoding(file);
  if (body.encoding == TextEncoding::Utf16Be)
    return {{}, "UTF-16 big-endian is not a registry file encoding"};
  // UTF-16 LE is turned into UTF-8 here, so every later step works on UTF-8 only.
  const std::string text =
      body.encoding == TextEncoding::Utf16Le ? DecodeUnicode(body) : std::string(body.bytes);
  if (!IsValidUtf8(text)) return {{}, "not UTF-8 text"};
  const std::vector<std::string_view> lines = Lines(text);
  // The header must match exactly, with nothing after it; Lines has already removed the CR.
  if (lines.empty() || lines[0] != kHeader)
    return {{}, LineError(1, "expected \"" + std::string(kHeader) + "\"")};

  std::vector<TRegKey>& keys = result.document.keys;
  for (size_t i = 1; i < lines.size(); ++i) {
    const size_t number = i + 1;
    std::string_view line = lines[i];
    if (line.empty()) continue;
    if (line.starts_with('[')) {
      if (!line.ends_with(']')) return {{}, LineError(number, "a key needs a closing ]")};
      const std::string_view path = line.substr(1, line.size() - 2);
      if (path.starts_with('-')) return {{}, LineError(number, "deleting keys is not supported")};
      const std::string prefix = std::string(rootName) + "\\";
      // Rejects the root alone (rootName followed by only a backslash, or with no backslash at
      // all), a trailing backslash, and an empty name between two backslashes.
      if (!StartsWithFolded(path, prefix) || path.size() == prefix.size() || path.ends_with('\\') ||
          path.find("\\\\") != std::string_view::npos) {
        return {{}, LineError(number, "key is not a path below " + std::string(rootName))};
      }
      // Each new key is checked against all earlier ones with SameAsciiName; the path is stored as
      // written.
      if (std::any_of(keys.begin(), keys.end(),
                      [&](const TRegKey& k) { return SameAsciiName(k.path, path); })) {
        return {{}, LineError(number, "key appears twice")};
      }
      keys.push_back({std::string(path), {}});
      continue;
    }
    if (!line.starts_with('"') && !line.starts_with('@')) return {{}, LineError(number, "unexpected text")};
    if (keys.empty()) return {{}, LineError(number, "value before any key")};
    TRegValue value;
    // A '@' is the default value; its name stays "".
    if (line.starts_with('@')) {
      line.remove_prefix(1);
    } else if (auto name = TakeQuoted(line)) {
      value.name = std::move(*name);
    } else {
      return {{}, LineError(number, "malformed value name")};
    }
    if (!line.starts_with('=')) return {{}, LineError(number, "expected = after the value name")};
    line.remove_prefix(1);
    // Hex lists continue on the next line after a trailing backslash.
    std::string data(line);
    // Only data that starts with "hex" is continued, and leading spaces of each next line are
    // dropped. A backslash on the last line stays, and ParseData then rejects it. Errors name the
    // value's first line, since number was taken before i moved on.
    while (data.ends_with('\\') && data.starts_with("hex") && i + 1 < lines.size()) {
      data.pop_back();
      std::string_view next = lines[++i];
      while (next.starts_with(' ')) next.remove_prefix(1);
      data += next;
    }
    auto parsed = ParseData(data);
    if (!parsed) return {{}, LineError(number, "malformed value data")};
    value.data = std::move(*parsed);
    auto& values = keys.back().values;
    // The check runs after the data is parsed, so bad data on a repeated name is reported as
    // malformed data.
    if (std::any_of(values.begin(), values.end(),
                    [&](const TRegValue& v) { return SameAsciiName(v.name, value.name); })) {
      return {{}, LineError(number, "value appears twice in its key")};
    }
    values.push_back(std::move(value));
  }
  return result;
}

std::string FormatRegFile(const TRegDocument& document) {
  std::string out(kHeader);
  out += kBreak;
  for (const TRegKey& key : document.keys) {
    out += kBreak;
    out += "[" + key.path + "]";
    out += kBreak;
    for (const TRegValue& value : key.values) {
      out += value.name.empty() ? "@" : Quote(value.name);
      out += '=';
      if (const auto* dword = std::get_if<uint32_t>(&value.data)) {
        char digits[9];
        // %08x writes the eight lowercase digits that ParseData requires.
        std::snprintf(digits, sizeof digits, "%08x", *dword);
        out += "dword:" + std::string(digits);
      } else if (const auto* text = std::get_if<std::string>(&value.data)) {
        out += Quote(*text);
      } else {
        const auto& hex = std::get<TRegHex>(value.data);
        char prefix[16];
        // The type is written in hex, as ParseHex reads it: type 16 becomes "hex(10):". The prefix
        // is built for -1 too but used only when the type is not negative.
        std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(hex.type));
        out += hex.type < 0 ? "hex:" : prefix;
        for (size_t b = 0; b < hex.bytes.size(); ++b) {
          char byte[4];
          // All bytes go on one line with commas between them, so the parser reads them back
          // without any continuation lines.
          std::snprintf(byte, sizeof byte, b == 0 ? "%02x" : ",%02x", hex.bytes[b]);
          out += byte;
        }
      }
      out += kBreak;
    }
  }
  return out;
}

}  // namespace vd
