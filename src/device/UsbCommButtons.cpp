#include "core/TabletValues.h"
#include "device/UsbComm.h"

namespace vd {

namespace {
std::array<uint8_t, kKeyTableBytes> keyTable{};
}  // namespace

void TUsbComm::ButtonsLoadKeys(const std::string&) {}

void TUsbComm::ButtonsKeyStatesChanged(uint32_t) {}

void TUsbComm::ButtonsSetSelfDefineKey(uint8_t, uint8_t) {}

void TUsbComm::SaveKeyDefinitions() {}

uint8_t* TUsbComm::KeyDefinitionTable() { return keyTable.data(); }

}  // namespace vd
