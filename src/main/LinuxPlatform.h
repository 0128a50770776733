#pragma once
// Every port of the running program on Linux: the Qt loop, shell and clock,
// hidraw and the emulators, X11 and XTest, the files of the registry, the
// shared block, the single-instance lock and ink on the Qt views. Create it on the main thread
// once the QApplication exists.

#include <memory>

#include "platform/Platform.h"

namespace vd {

class TLinuxPlatform {
 public:
  TLinuxPlatform();
  ~TLinuxPlatform();
  TLinuxPlatform(const TLinuxPlatform&) = delete;
  TLinuxPlatform& operator=(const TLinuxPlatform&) = delete;

  const TPlatform& Platform() const { return platform_; }

 private:
  struct TPorts;
  std::unique_ptr<TPorts> ports_;
  TPlatform platform_;
};

}  // namespace vd
