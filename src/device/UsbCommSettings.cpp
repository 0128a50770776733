/*
 * Settings side of TUsbComm. LoadSettings and StoreSettings hand the work to settingsMemory_ and
 * raise waitDepth_ while that call runs. TSettingsFields moves the four settings, the two header
 * bytes and the keep and send requests between TTabletSettings and link_.
 */
#include "device/UsbComm.h"

#include "platform/DeviceMemory.h"

namespace vd {

void TUsbComm::LoadSettings() {
  // With no settings memory, nothing is loaded or stored and waitDepth_ is left as it is.
  if (!settingsMemory_) return;
  ++waitDepth_;
  settingsMemory_->LoadSettings();
  --waitDepth_;
}

void TUsbComm::StoreSettings() {
  if (!settingsMemory_) return;
  ++waitDepth_;
  settingsMemory_->StoreSettings();
  --waitDepth_;
}

bool TUsbComm::HasSettingsMemory() const {
  // A memory that reports no access counts as absent.
  return platform_.memory != nullptr && platform_.memory->HasAccess();
}

bool TUsbComm::TSettingsFields::HoldsDevice() const { return link_.Device() != nullptr; }

// The device library takes the handle as a 32-bit argument.
uint32_t TUsbComm::TSettingsFields::MemoryWindow() const { return static_cast<uint32_t>(link_.WindowHandle); }

TTabletSettings TUsbComm::TSettingsFields::CurrentSettings() const {
  return {link_.KeyUsage, link_.KeyModifiers, link_.PressureTrim, link_.Rotation};
}

void TUsbComm::TSettingsFields::TakeSettings(const TTabletSettings& settings) {
  link_.KeyUsage = settings.KeyUsage;
  link_.KeyModifiers = settings.KeyModifiers;
  link_.PressureTrim = settings.PressureTrim;
  link_.Rotation = settings.Rotation;
}

void TUsbComm::TSettingsFields::TakeSettingsHeader(uint8_t byte0, uint8_t byte1) {
  link_.SettingsHeader = {byte0, byte1};
}

void TUsbComm::TSettingsFields::KeepSettings() { link_.KeepSettings(); }

void TUsbComm::TSettingsFields::SendSettings() { link_.SendSettings(); }

}  // namespace vd
