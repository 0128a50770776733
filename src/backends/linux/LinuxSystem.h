#pragma once
// The System port on Linux: the feature set of major version 10, the
// Windows language id of the user's locale, the folder of the executable and
// the user's data folder.

#include <cstdint>
#include <string>

#include "platform/System.h"

namespace vd {

// The Windows language id of a POSIX locale name such as "de_DE.UTF-8" or
// "zh_TW"; 1033 (English, United States) for one without a match.
uint16_t LanguageIdOfLocale(const std::string& locale);

class LinuxSystem final : public System {
 public:
  LinuxSystem();
  uint32_t MajorVersion() override { return 10; }
  uint16_t DefaultLanguageId() override { return languageId_; }
  std::string ProgramFolder() override { return programFolder_; }
  std::string UserDataFolder() override { return userFolder_; }

 private:
  uint16_t languageId_;
  std::string programFolder_;
  std::string userFolder_;
};

}  // namespace vd
