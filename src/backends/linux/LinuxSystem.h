#pragma once
// The System port on Linux: the feature set of major version 10, the
// Windows language id of the user's locale, the program's data folder and
// the user's data folder.

#include <cstdint>
#include <string>

#include "platform/System.h"

namespace vd {

// The Windows language id of a POSIX locale name such as "de_DE.UTF-8" or
// "zh_TW"; 1033 (English, United States) for one without a match.
uint16_t LanguageIdOfLocale(const std::string& locale);

// Where the program's data files are for an executable in exeFolder: the
// installed data folder (dataFromBin, relative to the executable's folder)
// when it exists, shared; else the executable's own folder (a build or a
// portable copy), the program's to write.
struct TDataFolder {
  std::string Path;
  bool Shared;
};
TDataFolder DataFolderOf(const std::string& exeFolder, const std::string& dataFromBin);

class LinuxSystem final : public System {
 public:
  LinuxSystem();
  uint32_t MajorVersion() override { return 10; }
  uint16_t DefaultLanguageId() override { return languageId_; }
  std::string ProgramFolder() override { return dataFolder_.Path; }
  bool ProgramFolderShared() override { return dataFolder_.Shared; }
  std::string UserDataFolder() override { return userFolder_; }

 private:
  uint16_t languageId_;
  TDataFolder dataFolder_;
  std::string userFolder_;
};

}  // namespace vd
