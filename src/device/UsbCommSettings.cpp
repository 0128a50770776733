#include "device/UsbComm.h"

namespace vd {

void TUsbComm::LoadSettings() {
  if (Device() == nullptr) return;
}

void TUsbComm::StoreSettings() {
  if (Device() == nullptr) return;
}

}  // namespace vd
