#pragma once
// Facts about the running system that change behaviour.

#include <cstdint>
#include <string>

#include "core/FileStore.h"

namespace vd {

class System {
 public:
  virtual ~System() = default;
  // The Windows major version the behaviour follows (5: XP-era, 6 and later:
  // the full feature set). Other systems report the version they emulate.
  virtual uint32_t MajorVersion() = 0;
  // GetSystemDefaultLangID: a Windows language id such as 1033 (en-US).
  virtual uint16_t DefaultLanguageId() = 0;
  // The folder of the program's data files: beside the executable in a build
  // or a portable copy, the package's data folder when installed.
  virtual std::string ProgramFolder() = 0;
  // True for an installed program's data folder: shared by every user and
  // owned by the package manager, so the program never writes there.
  virtual bool ProgramFolderShared() = 0;
  // The user's own data folder, for files the program folder refuses.
  virtual std::string UserDataFolder() = 0;
};

// The program's files on this system.
inline TFileStore FileStoreOf(System& system) {
  return TFileStore(system.ProgramFolder(), system.UserDataFolder(), system.ProgramFolderShared());
}

}  // namespace vd
