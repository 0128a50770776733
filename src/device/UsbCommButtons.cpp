#include "device/UsbComm.h"

namespace vd {

std::unique_ptr<TButtonManager> TUsbComm::MakeButtons(const TPlatform& platform) {
  if (platform.input == nullptr || platform.loop == nullptr || platform.system == nullptr) return nullptr;
  return std::make_unique<TButtonManager>(*platform.input, *platform.loop, *platform.system);
}

// The model is never cleared: after an "R701" or "R703" the manager keeps it
// until the next one arrives.
void TUsbComm::ButtonsLoadKeys(const std::string& model) {
  if (!buttons_) return;
  buttons_->SetModel(model);
  buttons_->LoadKeys();
}

// On the read thread once the tablet is identified; the manager hands the
// change over to the main thread.
void TUsbComm::ButtonsKeyStatesChanged(uint32_t mask) {
  if (buttons_) buttons_->KeyStatesChanged(mask);
}

void TUsbComm::ButtonsSetSelfDefineKey(uint8_t keyUsage, uint8_t keyModifiers) {
  if (!buttons_) return;
  buttons_->KeyUsage = keyUsage;
  buttons_->KeyModifiers = keyModifiers;
}

// The key-setting window has edited the table in place: nothing pressed with
// the old definitions stays down.
void TUsbComm::SaveKeyDefinitions() {
  if (!buttons_) return;
  buttons_->ReleaseHeldKeys();
  buttons_->SaveKeys();
}

void TUsbComm::ButtonsResetKeyStates() {
  if (buttons_) buttons_->ResetKeyStates();
}

uint8_t* TUsbComm::KeyDefinitionTable() { return buttons_ ? buttons_->KeyData() : nullptr; }

}  // namespace vd
