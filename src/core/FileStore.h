#pragma once
// Files the program keeps beside itself (key definitions, language choice).
// An installed program's folder is read-only, so writes fall back to the
// user's data folder, and reads look there first. Every write replaces the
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
  TFileStore(std::string programFolder, std::string userFolder);

  // Where name is read from: the user's copy when it exists, else the program's.
  std::string ReadPath(const std::string& name) const;
  std::optional<std::vector<uint8_t>> Read(const std::string& name) const;
  // Writes to the program folder, or to the user folder (created when
  // missing) when the program folder refuses. False when both refuse.
  bool Write(const std::string& name, const std::vector<uint8_t>& bytes) const;

 private:
  std::string programFolder_;
  std::string userFolder_;
};

}  // namespace vd
