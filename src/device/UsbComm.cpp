#include "device/UsbComm.h"

#include <cstdio>

#include "core/KeyReport.h"
#include "core/PenReport.h"
#include "core/Unicode.h"
#include "keys/KeyModels.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/HidBus.h"
#include "platform/Shell.h"
#include "platform/System.h"

namespace vd {

// The system's 8-bit text is UTF-8 here.

namespace {

// The model is the text between the first "[" and the first "]", when that
// "]" comes after the "[".
std::string ModelFromProductText(const std::string& text, std::string fallback) {
  const size_t open = text.find('[');
  if (open == std::string::npos) return fallback;
  const size_t close = text.find(']');
  if (close == std::string::npos || close < open) return fallback;
  return text.substr(open + 1, close - open - 1);
}

}  // namespace

TUsbComm::TUsbComm(const TPlatform& platform) : platform_(platform) {
  lastCommandTime_ = platform_.clock != nullptr ? platform_.clock->GetTickCount() : 0;
  if (platform_.memory != nullptr && platform_.clock != nullptr && platform_.loop != nullptr) {
    settingsMemory_ = std::make_unique<TSettingsMemory>(settingsFields_, *platform_.memory, *platform_.clock,
                                                        *platform_.loop);
  }
  controller_ = std::make_unique<TJvHidDeviceController>(platform_);
  controller_->SetOnDeviceUnplug(TJvHidUnplugEvent::Of<&TUsbComm::HandleDeviceUnplug>(this));
  // Identifies a tablet that is already attached, before the owner has
  // installed its handlers.
  controller_->SetOnDeviceChange(TJvHidDeviceChangeEvent::Of<&TUsbComm::HandleDeviceChange>(this));
  // Starts the read thread of a tablet adopted just now.
  controller_->SetOnDeviceData(TJvHidDataEvent::Of<&TUsbComm::HandleDeviceData>(this));
}

TUsbComm::~TUsbComm() {
  const bool modern = platform_.system == nullptr || platform_.system->MajorVersion() >= 6;
  SetWorkMode(modern ? 1 : 0);
  controller_->SetOnDeviceData({});
  if (TJvHidDevice* device = Device()) {
    SetDevice(nullptr);
    controller_->CheckIn(device);
  }
  controller_.reset();
}

void TUsbComm::SetOnConnectChange(TConnectChangeEvent handler) {
  onConnectChange_ = handler;
  onConnectChange_(Connected);
}

void TUsbComm::SetOnPenData(TPenDataEvent handler) {
  std::lock_guard lock(penEventMutex_);
  onPenData_ = handler;
}

TMapRect TUsbComm::MapRect() const {
  std::lock_guard lock(commandMutex_);
  return mapRect_;
}

uint32_t TUsbComm::LastCommandTime() const {
  std::lock_guard lock(commandMutex_);
  return lastCommandTime_;
}

TJvHidDevice* TUsbComm::Device() const { return device_.load(std::memory_order_acquire); }

void TUsbComm::SetDevice(TJvHidDevice* device) {
  // Under the lock: a command being sent to the old record finishes first.
  std::lock_guard lock(commandMutex_);
  device_.store(device, std::memory_order_release);
}

// ---- Commands

void TUsbComm::Pace() {
  if (platform_.clock == nullptr) return;
  Clock& clock = *platform_.clock;
  while (!TickReached(clock.GetTickCount(), lastCommandTime_ + kCommandSpacingMs))
    clock.Sleep(kPacingSliceMs);
  lastCommandTime_ = clock.GetTickCount();
}

void TUsbComm::Beep() {
  if (platform_.shell != nullptr) platform_.shell->MessageBeep(0);
}

void TUsbComm::WaitUntil(uint32_t deadline) {
  if (platform_.clock == nullptr) return;
  if (platform_.loop != nullptr && platform_.loop->IsMainThread()) {
    ++waitDepth_;
    platform_.loop->RunUntil(deadline);
    --waitDepth_;
    return;
  }
  // Another thread has no messages to keep flowing: it just waits.
  Clock& clock = *platform_.clock;
  while (!TickReached(clock.GetTickCount(), deadline)) clock.Sleep(kPacingSliceMs);
}

template <class Fill>
bool TUsbComm::Send(Fill fill, bool workMode) {
  std::array<uint8_t, TCommandReport::kSize> sent;
  {
    std::lock_guard lock(commandMutex_);
    fill(commandReport_);
    Pace();
    TJvHidDevice* device = device_.load(std::memory_order_relaxed);  // changes only under the lock
    if (device == nullptr) return false;
    sent = commandReport_.Bytes();
    if (device->SetFeature(sent.data(), sent.size())) return true;
  }
  if (workMode) {
    if (platform_.clock != nullptr) WaitUntil(platform_.clock->GetTickCount() + kWorkModeRetryMs);
    std::lock_guard lock(commandMutex_);
    // The tablet left meanwhile: its loss is reported, not the command.
    TJvHidDevice* device = device_.load(std::memory_order_relaxed);
    if (device == nullptr) return false;
    // Once more, with the mode and rectangle the link holds now: a mode set
    // while this command waited is not undone by the older one.
    commandReport_.FillWorkMode(WorkMode, mapRect_);
    sent = commandReport_.Bytes();
    if (device->SetFeature(sent.data(), sent.size())) return true;
  }
  Beep();
  return false;
}

void TUsbComm::SetWorkMode(uint8_t code) {
  Send(
      [&](TCommandReport& report) {
        WorkMode = code;
        report.FillWorkMode(code, mapRect_);
      },
      true);
}

void TUsbComm::SetMapRect(uint16_t top, uint16_t left, uint16_t width, uint16_t height) {
  // The mode is read where the command is filled, under the lock: a mode set
  // by another thread meanwhile goes out with the new rectangle rather than
  // being undone by one read before it.
  Send(
      [&](TCommandReport& report) {
        mapRect_ = {top, left, width, height};
        report.FillWorkMode(WorkMode, mapRect_);
      },
      true);
}

void TUsbComm::SendSettings() {
  ButtonsSetSelfDefineKey(KeyUsage, KeyModifiers);
  const bool sent = Send(
      [&](TCommandReport& report) {
        report.FillSettings(KeyUsage, KeyModifiers, PressureTrim, SettingsHeader);
      },
      false);
  if (sent) SettingsHeader = {0, 0};
}

void TUsbComm::SendCommand5() {
  Send([](TCommandReport& report) { report.FillCommand5(); }, false);
}

void TUsbComm::SendCommand6(bool enable) {
  command6Enable_ = enable ? 1 : 0;
  Send([&](TCommandReport& report) { report.FillCommand6(command6Enable_ != 0, ExternalByte); }, false);
}

void TUsbComm::KeepSettings() {
  const auto trim = static_cast<uint16_t>(PressureTrim);
  SavedSettings = {KeyUsage, KeyModifiers, static_cast<uint8_t>(trim >> 8), static_cast<uint8_t>(trim)};
  hasSavedSettings_ = true;
}

void TUsbComm::RestoreSettings() {
  if (!hasSavedSettings_) return;
  KeyUsage = SavedSettings[0];
  KeyModifiers = SavedSettings[1];
  PressureTrim = static_cast<int16_t>((SavedSettings[2] << 8) | SavedSettings[3]);
  SendSettings();
}

// ---- The device

std::string TUsbComm::ReadIndexedString(uint8_t index) {
  TJvHidDevice* device = Device();
  return device != nullptr ? Utf16ToUtf8(device->ReadIndexedString(index)) : std::string();
}

void TUsbComm::ReleaseDevice() {
  released_ = true;
  // Every record's thread, also that of a record lost earlier: what the
  // reports are handed to is freed after this.
  controller_->SetOnDeviceData({});
  if (TJvHidDevice* device = Device()) {
    SetDevice(nullptr);
    controller_->CheckIn(device);
  }
  if (platform_.clock != nullptr) platform_.clock->Sleep(kReleaseSleepMs);
}

bool TUsbComm::DevicePresent(const TJvHidDevice& device) {
  if (platform_.hid == nullptr) return false;
  for (const THidInterfaceInfo& info : platform_.hid->ListInterfaces()) {
    if (info.DeviceInstance == device.PnPInfo().DeviceInstance) return true;
  }
  return false;
}

void TUsbComm::HandleDeviceChange(TJvHidDeviceController& controller) {
  if (released_ || Connected || Device() != nullptr) return;
  TJvHidDevice* device = nullptr;
  if (!controller.CheckOutByIdAndPath(device, kVendorId, kProductId, kInterfacePath)) return;
  Connected = true;
  SetDevice(device);
  Identify(*device);
  onConnectChange_(true);
  controller_->SetDirectDataDelivery(true);
}

void TUsbComm::Identify(TJvHidDevice& device) {
  char version[8];
  std::snprintf(version, sizeof version, "%04X", unsigned{device.Attributes().VersionNumber});
  FirmwareVersion = version;
  LoadSettings();
  ModelName = kUnknownModel;
  // A tablet still starting up answers with a short text: it is asked again,
  // with the main loop running meanwhile, until the text is long, the tablet
  // has gone (waiting for it would never end) or the time is up.
  std::u16string text = device.ReadIndexedString(2);
  const uint32_t giveUpAt =
      platform_.clock != nullptr ? platform_.clock->GetTickCount() + kProductTextWaitMs : 0;
  while (text.size() <= kShortProductText && platform_.clock != nullptr &&
         !TickReached(platform_.clock->GetTickCount(), giveUpAt) && DevicePresent(device)) {
    WaitUntil(platform_.clock->GetTickCount() + kProductTextRetryMs);
    text = device.ReadIndexedString(2);
  }
  ModelName = ModelFromProductText(Utf16ToUtf8(text), ModelName);
  if (FindKeyModel(ModelName) != nullptr) {
    ButtonsLoadKeys(ModelName);
    SendCommand6(true);
  }
}

void TUsbComm::HandleDeviceUnplug(TJvHidDevice& device) {
  if (&device != Device()) return;
  Connected = false;
  ButtonsResetKeyStates();
  ModelName.clear();
  onConnectChange_(false);
  SetDevice(nullptr);
}

void TUsbComm::HandleDeviceData(TJvHidDevice& device, uint8_t reportId, uint8_t* data, uint16_t size) {
  // A record lost or given back may still be delivering its last report.
  if (&device != device_.load(std::memory_order_acquire)) return;
  if (TKeyReport::IsKeyReport(data, size)) {
    if (const auto mask = TKeyReport::Mask(data, size)) ButtonsKeyStatesChanged(*mask);
    return;
  }
  // Every consumer reads the 7 bytes of a pen report: a shorter one is dropped.
  if (size < TPenReport::kSize) return;
  TPenDataEvent handler;
  {
    std::lock_guard lock(penEventMutex_);
    handler = onPenData_;
  }
  handler(reportId, data, size);
}

}  // namespace vd
