#pragma once
// Files the program keeps beside itself (key definitions, language choice).
// A program folder that refuses writes sends them to the user's data folder,
// and reads look there first. An installed program's folder is shared: the
// package manager owns it and every user reads it, so the program never
// writes there, even when run with the rights to. Every write replaces the
// file atomically: a temporary file in the same folder, then a rename, so a
// crash never leaves half a file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vd {

// Writes bytes to path through a temporary sibling and a rename.
// False (and the old file untouched) on any failure.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);
// The whole file, or empty when it cannot be read.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path);

class TFileStore {
 public:
  // Either folder may be empty (not named): it then holds no files, and
  // everything lives in the other one.
  TFileStore(std::string programFolder, std::string userFolder, bool programFolderShared = false);

  // Where name is read from: the user's copy when it exists, else the program's.
  std::string ReadPath(const std::string& name) const;
  std::optional<std::vector<uint8_t>> Read(const std::string& name) const;
  // Writes to the user's copy once there is one; else to the program folder,
  // or to the user folder when the program folder is shared or refuses.
  // False when both refuse.
  bool Write(const std::string& name, const std::vector<uint8_t>& bytes) const;

  // Each copy on its own, for files that merge the two.
  bool HasUserCopy(const std::string& name) const;
  std::optional<std::vector<uint8_t>> ReadProgramCopy(const std::string& name) const;
  std::optional<std::vector<uint8_t>> ReadUserCopy(const std::string& name) const;
  // False when the program folder is shared or refuses.
  bool WriteProgramCopy(const std::string& name, const std::vector<uint8_t>& bytes) const;
  // Creates the user folder when missing. False without a user folder.
  bool WriteUserCopy(const std::string& name, const std::vector<uint8_t>& bytes) const;

 private:
  std::string programFolder_;
  std::string userFolder_;
  bool programFolderShared_;
};

}  // namespace vd
