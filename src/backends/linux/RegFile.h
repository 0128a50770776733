#pragma once
// The text format of registry exports ("Windows Registry Editor Version
// 5.00"), holding the keys of one root: [key] sections with "name"=dword:,
// string and hex values. Parsed strictly: anything the format does not allow
// is an error with its line number, never guessed at.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vd {

struct TRegHex {
  int32_t type = -1;  // -1: "hex:" (REG_BINARY); n: "hex(n):"
  std::vector<uint8_t> bytes;
  friend bool operator==(const TRegHex&, const TRegHex&) = default;
};

struct TRegValue {
  std::string name;  // "" is the key's default value, written @
  std::variant<uint32_t, std::string, TRegHex> data;
  friend bool operator==(const TRegValue&, const TRegValue&) = default;
};

struct TRegKey {
  std::string path;  // from the root's name on: "HKEY_CURRENT_USER\\Software\\..."
  std::vector<TRegValue> values;
  friend bool operator==(const TRegKey&, const TRegKey&) = default;
};

struct TRegDocument {
  std::vector<TRegKey> keys;
  friend bool operator==(const TRegDocument&, const TRegDocument&) = default;
};

struct TRegParse {
  TRegDocument document;
  std::string error;  // empty when the file was parsed; else "line N: why"
};

// file: UTF-8 (with or without a byte-order mark) or UTF-16 LE with its mark.
// Every key must lie below rootName.
TRegParse ParseRegFile(std::string_view file, std::string_view rootName);
// UTF-8 with CR LF line breaks; parses back to the same document.
std::string FormatRegFile(const TRegDocument& document);

}  // namespace vd
