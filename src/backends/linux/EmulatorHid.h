#pragma once
// Tablet emulator processes as HID interfaces: each socket in the emulator
// folder is one plugged-in tablet (see EmulatorProtocol.h).

#include <memory>
#include <string>
#include <vector>

#include "platform/HidBus.h"

namespace vd {

struct TEmulatorInterface {
  THidInterfaceInfo Info;
  std::string Socket;
  uint8_t Interface = 0;
  uint64_t Instance = 0;
};

// The interfaces of every emulator that answers now, by socket name.
std::vector<TEmulatorInterface> ListEmulators(const std::string& folder);

// Null when the emulator is gone or is another plug-in than the listed one.
std::unique_ptr<THidHandle> OpenEmulator(const TEmulatorInterface& interface, HidBus::Access access);

}  // namespace vd
