#pragma once
// The emulator's command line, checked before anything is served.

#include <cstdint>
#include <string>
#include <vector>

#include "emulator/VirtualTablet.h"

namespace vd {

struct TEmulatorOptions {
  std::string Name = "tablet";
  std::string Folder;
  std::string Product = "Pen Tablet [R701]";
  uint16_t Firmware = TVirtualTablet::kVersionNumber;
  std::string Script;
  bool Demo = false;
  bool Once = false;
  bool Help = false;
  std::string Log;
};

// The options, or the first error as one line for the user.
struct TParsedOptions {
  TEmulatorOptions Options;
  std::string Error;
};
TParsedOptions ParseEmulatorOptions(const std::vector<std::string>& args);

}  // namespace vd
