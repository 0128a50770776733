/*
 * Holds one HID interface's handles, attributes and handlers, and starts or stops its read thread
 * as the record is checked out, given a data handler or unplugged. A main handle, guarded by
 * handleMutex_, serves the caps, string and feature queries from any thread. The read thread opens
 * a handle of its own through OpenReadHandle and passes each report back through Deliver.
 * StartThreadIfReady runs after each step that can make the record ready, and StopThread runs
 * before each step that ends reading.
 */
#include "device/JvHidDevice.h"

#include <algorithm>

#include "device/JvHidDeviceReadThread.h"

namespace vd {

TJvHidDevice::TJvHidDevice(HidBus& bus, EventLoop* loop, const std::atomic<bool>& directDelivery,
                           TJvHidPnPInfo info)
    : bus_(bus), loop_(loop), directDelivery_(directDelivery), pnpInfo_(std::move(info)) {}

// Stopping here ends the read thread, which calls back into this record, before the record's
// members are destroyed.
TJvHidDevice::~TJvHidDevice() { StopThread(); }

std::unique_ptr<TJvHidDevice> TJvHidDevice::Create(HidBus& bus, EventLoop* loop,
                                                   const std::atomic<bool>& directDelivery,
                                                   TJvHidPnPInfo info, TJvHidDataEvent onData,
                                                   TJvHidUnplugEvent onUnplug) {
  std::unique_ptr<TJvHidDevice> device(new TJvHidDevice(bus, loop, directDelivery, std::move(info)));
  device->onData_ = onData;
  device->onUnplug_ = onUnplug;
  // A handle that opens but can't tell who it is: "device cannot be
  // identified", and the interface is not listed. No handle at all: listed
  // with zero attributes.
  if (std::unique_ptr<THidHandle> handle = device->OpenMain()) {
    const auto attributes = handle->Attributes();
    if (!attributes) return nullptr;
    device->attributes_ = *attributes;
  }
  return device;
}

std::unique_ptr<THidHandle> TJvHidDevice::OpenMain() {
  if (auto handle = bus_.Open(pnpInfo_.DevicePath, HidBus::Access::ReadWrite)) return handle;
  // The flag is cleared before the fallback and stays false even if the query-only open also
  // fails.
  hasReadWriteAccess_ = false;
  return bus_.Open(pnpInfo_.DevicePath, HidBus::Access::QueryOnly);
}

THidHandle* TJvHidDevice::MainHandle() {
  // A writable handle is reused. A query-only handle falls through to another read/write attempt.
  if (main_ != nullptr && mainWritable_) return main_.get();
  if (auto handle = bus_.Open(pnpInfo_.DevicePath, HidBus::Access::ReadWrite)) {
    main_ = std::move(handle);
    mainWritable_ = true;
    hasReadWriteAccess_ = true;
  } else if (main_ == nullptr) {
    hasReadWriteAccess_ = false;
    main_ = bus_.Open(pnpInfo_.DevicePath, HidBus::Access::QueryOnly);
  }
  return main_.get();
}

void TJvHidDevice::CloseHandles() {
  std::lock_guard lock(handleMutex_);
  main_.reset();
  mainWritable_ = false;
}

THidCaps TJvHidDevice::Caps() {
  std::lock_guard lock(handleMutex_);
  if (!capsRead_) {
    THidHandle* handle = MainHandle();
    // On failure capsRead_ stays false, so the next call tries again.
    const auto length = handle != nullptr ? handle->InputReportByteLength() : std::nullopt;
    if (length) {
      caps_.InputReportByteLength = *length;
      capsRead_ = true;
    }
  }
  return caps_;
}

void TJvHidDevice::SetThreadSleepTime(uint32_t ms) {
  // For example, 5 or 20000 leaves the current value unchanged.
  if (ms >= kMinThreadSleepTime && ms <= kMaxThreadSleepTime) threadSleepTime_ = ms;
}

TJvHidDataEvent TJvHidDevice::OnData() const {
  std::lock_guard lock(handlerMutex_);
  return onData_;
}

void TJvHidDevice::SetOnData(TJvHidDataEvent handler) {
  // A non-null handler leaves a running thread alone, because Deliver fetches the handler again
  // for each report.
  if (!handler) StopThread();
  {
    std::lock_guard lock(handlerMutex_);
    onData_ = handler;
  }
  StartThreadIfReady();
}

void TJvHidDevice::StartThreadIfReady() {
  if (thread_ != nullptr || !IsPluggedIn() || !IsCheckedOut() || !OnData()) return;
  // The buffer size is the input report length. If the caps are unreadable that length is 0, and
  // the thread then ends at once.
  thread_ = std::make_unique<TJvHidDeviceReadThread>(*this, loop_, Caps().InputReportByteLength);
}

void TJvHidDevice::StopThread() {
  if (thread_ == nullptr) return;
  thread_->Stop();
  thread_.reset();
}

void TJvHidDevice::CheckOut() {
  checkedOut_ = true;
  StartThreadIfReady();
}

void TJvHidDevice::Unplug() {
  CloseHandles();
  // The exchange makes a second Unplug only close the handles, so the unplug handler runs at most
  // once per record.
  if (!pluggedIn_.exchange(false)) return;
  StopThread();
  const TJvHidUnplugEvent handler = onUnplug_;
  // The handler is copied and cleared before it runs, so the record no longer holds it during the
  // call.
  onUnplug_ = {};
  handler(*this);
}

std::unique_ptr<THidHandle> TJvHidDevice::OpenReadHandle() {
  if (!Accessible()) return nullptr;
  return bus_.Open(pnpInfo_.DevicePath, HidBus::Access::ReadWrite);
}

void TJvHidDevice::Deliver(uint8_t* report, size_t count) {
  const TJvHidDataEvent handler = OnData();
  // report[0] is the report id and is passed separately. With count 5, the handler gets that id
  // and 4 data bytes. The read thread never passes count 0.
  handler(*this, report[0], report + 1, static_cast<uint16_t>(count - 1));
}

std::u16string TJvHidDevice::ReadIndexedString(uint8_t index) {
  if (index == 0 || !Accessible()) return {};
  std::optional<std::u16string> text;
  {
    std::lock_guard lock(handleMutex_);
    // MainHandle requires handleMutex_, so it is called only inside this scope.
    if (THidHandle* handle = MainHandle()) text = handle->IndexedString(index, kMaxStringChars);
  }
  if (!text) return {};
  // The result is trimmed to 254 units and then cut at the first NUL, which drops any zero
  // padding.
  text->resize(std::min(text->size(), kMaxStringChars));
  const size_t nul = text->find(u'\0');
  if (nul != std::u16string::npos) text->resize(nul);
  return *std::move(text);
}

bool TJvHidDevice::SetFeature(const uint8_t* buffer, size_t length) {
  if (!Accessible()) return false;
  std::lock_guard lock(handleMutex_);
  THidHandle* handle = MainHandle();
  return handle != nullptr && handle->SetFeature(buffer, length);
}

}  // namespace vd
