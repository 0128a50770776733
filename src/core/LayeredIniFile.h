#pragma once
// A profile file that the program ships and the user changes, such as the
// language setup: the shipped copy in the program folder with the user's copy
// laid over it key by key. The user's copy holds only the keys the program
// wrote for the user, so a newer shipped file (more languages, another
// language file) shows through at the next start while the user's choices
// stay. A program folder of the program's own (a build, a portable copy)
// that takes writes and has no user copy beside it keeps the whole file, as
// one profile file beside the program.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/FileStore.h"
#include "core/IniFile.h"

namespace vd {

class TLayeredIniFile {
 public:
  // Reads both copies now.
  TLayeredIniFile(TFileStore store, std::string name);

  // Either copy exists.
  bool Exists() const { return exists_; }

  // The user's value when the user's copy has the key, else the shipped one's.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  // Writes the whole file into the program folder when it has no user copy
  // and takes the write; else the user's keys into the user's copy. False
  // when neither could be written.
  bool Save() const;

 private:
  const TIniFile& Holder(std::string_view section, std::string_view key) const;

  TFileStore store_;
  std::string name_;
  TIniFile shipped_;
  TIniFile user_;
  bool exists_ = false;
};

}  // namespace vd
