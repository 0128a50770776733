#include "device/UsbComm.h"

#include <cstdio>

#include "core/KeyReport.h"
#include "core/PenReport.h"
#include "core/Unicode.h"
#include "device/JvHidDeviceReadThread.h"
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

TJvHidDevice* TUsbComm::Device() const {
  std::lock_guard lock(commandMutex_);
  return device_;
}

void TUsbComm::SetDevice(TJvHidDevice* device) {
  std::lock_guard lock(commandMutex_);
  device_ = device;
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

void TUsbComm::WaitBeforeRetry(uint32_t failedAt) {
  if (platform_.clock == nullptr) return;
  const uint32_t deadline = failedAt + kWorkModeRetryMs;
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
bool TUsbComm::Send(Fill fill, bool retryAfterPumping) {
  std::array<uint8_t, TCommandReport::kSize> sent;
  {
    std::lock_guard lock(commandMutex_);
    fill(commandReport_);
    Pace();
    if (device_ == nullptr) return false;
    sent = commandReport_.Bytes();
    if (device_->SetFeature(sent.data(), sent.size())) return true;
  }
  if (retryAfterPumping) {
    WaitBeforeRetry(platform_.clock != nullptr ? platform_.clock->GetTickCount() : 0);
    std::lock_guard lock(commandMutex_);
    // The tablet left meanwhile: its loss is reported, not the command.
    if (device_ == nullptr) return false;
    if (device_->SetFeature(sent.data(), sent.size())) return true;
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
  {
    std::lock_guard lock(commandMutex_);
    mapRect_ = {top, left, width, height};
  }
  SetWorkMode(WorkMode);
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
}

void TUsbComm::RestoreSettings() {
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
  if (TJvHidDevice* device = Device()) {
    device->SetOnData({});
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
  if (Connected || Device() != nullptr) return;
  TJvHidDevice* device = nullptr;
  if (!controller.CheckOutByIdAndPath(device, kVendorId, kProductId, kInterfacePath)) return;
  Connected = true;
  SetDevice(device);
  Identify(*device);
  onConnectChange_(true);
  SetDirectDataDelivery(true);
}

void TUsbComm::Identify(TJvHidDevice& device) {
  char version[8];
  std::snprintf(version, sizeof version, "%04X", unsigned{device.Attributes().VersionNumber});
  FirmwareVersion = version;
  LoadSettings();
  ModelName = kUnknownModel;
  // A tablet still starting up answers with a short text; one that has gone
  // answers nothing, and waiting for it would never end.
  std::u16string text = device.ReadIndexedString(2);
  while (text.size() <= kShortProductText && DevicePresent(device)) {
    if (platform_.clock != nullptr) platform_.clock->Sleep(kProductTextRetryMs);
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
  ModelName.clear();
  onConnectChange_(false);
  SetDevice(nullptr);
}

void TUsbComm::HandleDeviceData(TJvHidDevice&, uint8_t reportId, uint8_t* data, uint16_t size) {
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
