#pragma once
// Facts about the running system that change behaviour.

#include <cstdint>
#include <string>

namespace vd {

class System {
 public:
  virtual ~System() = default;
  // The Windows major version the behaviour follows (5: XP-era, 6 and later:
  // the full feature set). Other systems report the version they emulate.
  virtual uint32_t MajorVersion() = 0;
  // GetSystemDefaultLangID: a Windows language id such as 1033 (en-US).
  virtual uint16_t DefaultLanguageId() = 0;
  // The folder of the program's executable (its data files lie beside it).
  virtual std::string ProgramFolder() = 0;
  // The user's own data folder, for files the program folder refuses.
  virtual std::string UserDataFolder() = 0;
};

}  // namespace vd
