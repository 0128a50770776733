/*
 * Keeps the list of HID interface records and reconciles it with the bus on each device-change
 * message. Enumerate builds fresh records that carry the current data and unplug handlers.
 * DeviceChange matches them to list_ by DeviceInstance, unplugs vanished records and appends new
 * ones. Clients take a record with CheckOutByIdAndPath and return it with CheckIn. A checked-out
 * record stays in list_ after it is unplugged, until it is checked in, so the client's pointer
 * stays valid.
 */
#include "device/JvHidDeviceController.h"

#include <algorithm>

#include "device/JvHidDeviceReadThread.h"
#include "platform/HidBus.h"
#include "platform/Platform.h"

namespace vd {

TJvHidDeviceController::TJvHidDeviceController(const TPlatform& platform)
    : hid_(platform.hid), loop_(platform.loop) {
  // The change handler is attached only after this first listing, and onDeviceChange_ is still
  // empty, so no event fires.
  list_ = Enumerate();
  if (hid_ != nullptr)
    hid_->SetDeviceChangeHandler([this](uintptr_t code) { HandleDeviceChangeMessage(code); });
}

TJvHidDeviceController::~TJvHidDeviceController() {
  SetDirectDataDelivery(false);
  if (hid_ != nullptr) hid_->SetDeviceChangeHandler({});
  onDeviceChange_ = {};
  // Records still holding the controller's data handler get a null handler here, which stops their
  // read threads.
  SetOnDeviceData({});
  SetOnDeviceUnplug({});
  for (auto& device : list_) {
    // Free records have no thread. Checked-out ones are unplugged so that an unplug handler the
    // client set on the record still runs before list_ frees it.
    if (!device->IsCheckedOut()) continue;
    device->Unplug();
    device->StopThread();
    device->CloseHandles();
  }
  list_.clear();
}

std::vector<std::unique_ptr<TJvHidDevice>> TJvHidDeviceController::Enumerate() {
  std::vector<std::unique_ptr<TJvHidDevice>> list;
  if (hid_ == nullptr) return list;
  for (THidInterfaceInfo& info : hid_->ListInterfaces()) {
    auto device =
        TJvHidDevice::Create(*hid_, loop_, directDataDelivery_, {info.DeviceInstance, std::move(info.Path)},
                             onDeviceData_, onDeviceUnplug_);
    if (device != nullptr) list.push_back(std::move(device));
  }
  return list;
}

void TJvHidDeviceController::HandleDeviceChangeMessage(uintptr_t code) {
  // A change that arrives while one is handled (its client pumps messages)
  // is dropped, not queued.
  if (code != kDevNodesChanged || inChange_) return;
  DeviceChange();
}

void TJvHidDeviceController::DeviceChange() {
  inChange_ = true;
  std::vector<std::unique_ptr<TJvHidDevice>> fresh = Enumerate();
  const auto listedAgain = [&](const TJvHidDevice& device) {
    return std::any_of(fresh.begin(), fresh.end(), [&](const auto& f) {
      return f->PnPInfo().DeviceInstance == device.PnPInfo().DeviceInstance;
    });
  };
  bool changed = false;
  // The walk goes backwards so that erasing index i leaves the still-unvisited indexes below it in
  // place.
  for (size_t i = list_.size(); i-- > 0;) {
    TJvHidDevice& device = *list_[i];
    // A record is kept only when it is plugged in and listed again under the same DeviceInstance.
    if (device.IsPluggedIn() && listedAgain(device)) continue;
    device.Unplug();
    // A checked-out record stays listed, unplugged, until its client checks it in.
    if (!device.IsCheckedOut()) list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i));
    changed = true;
  }
  for (auto& device : fresh) {
    const bool known = std::any_of(list_.begin(), list_.end(), [&](const auto& current) {
      // Fresh records are matched only against plugged-in records, so an interface that returns
      // while its old record is still checked out gets a new record beside it. Fresh records that
      // are not moved are destroyed when fresh goes out of scope.
      return current->IsPluggedIn() && current->PnPInfo().DeviceInstance == device->PnPInfo().DeviceInstance;
    });
    if (known) continue;
    list_.push_back(std::move(device));
    changed = true;
  }
  // firstChangeDone_ is false only during the run started by the first SetOnDeviceChange, so that
  // run fires even when nothing changed.
  if (changed || !firstChangeDone_) onDeviceChange_(*this);
  // The flag is reset only after the handler has returned, so change messages that arrive during
  // the handler are dropped.
  inChange_ = false;
}

void TJvHidDeviceController::SetOnDeviceChange(TJvHidDeviceChangeEvent handler) {
  if (handler == onDeviceChange_) return;
  onDeviceChange_ = handler;
  DeviceChange();
  firstChangeDone_ = true;
}

void TJvHidDeviceController::SetOnDeviceData(TJvHidDataEvent handler) {
  if (handler == onDeviceData_) return;
  for (auto& device : list_) {
    // Only records still on the old controller handler follow the change. A record given its own
    // handler keeps it.
    if (device->OnData() == onDeviceData_) device->SetOnData(handler);
  }
  onDeviceData_ = handler;
}

void TJvHidDeviceController::SetOnDeviceUnplug(TJvHidUnplugEvent handler) {
  if (handler == onDeviceUnplug_) return;
  for (auto& device : list_) {
    // Here too, only records still holding the previous controller handler take the new one.
    if (device->OnUnplug() == onDeviceUnplug_) device->SetOnUnplug(handler);
  }
  onDeviceUnplug_ = handler;
}

void TJvHidDeviceController::SetDevThreadSleepTime(uint32_t ms) {
  if (ms == devThreadSleepTime_) return;
  for (auto& device : list_) {
    // Records whose interval was set apart from the controller's keep their own value.
    if (device->ThreadSleepTime() == devThreadSleepTime_) device->SetThreadSleepTime(ms);
  }
  devThreadSleepTime_ = ms;
}

bool TJvHidDeviceController::CheckOutByIdAndPath(TJvHidDevice*& device, uint16_t vendorId, int32_t productId,
                                                 std::string_view path) {
  device = nullptr;
  for (auto& candidate : list_) {
    // An empty path matches every record.
    if (candidate->PnPInfo().DevicePath.find(path) == std::string::npos) continue;
    const THidAttributes& ids = candidate->Attributes();
    // ProductID is compared as int32_t, so kAnyProduct (-1) never collides with a real 16-bit id.
    const bool productMatches = productId == kAnyProduct || ids.ProductID == productId;
    if (ids.VendorID != vendorId || !productMatches || candidate->IsCheckedOut()) continue;
    candidate->CheckOut();
    device = candidate.get();
    return true;
  }
  return false;
}

void TJvHidDeviceController::CheckIn(TJvHidDevice*& device) {
  if (device == nullptr) return;
  // The caller's reference is cleared before the record can be freed below.
  TJvHidDevice* record = device;
  device = nullptr;
  record->StopThread();
  record->CloseHandles();
  if (record->IsPluggedIn()) {
    record->MarkCheckedIn();
    return;
  }
  // An unplugged record was kept only for its client, so checking it in frees it.
  std::erase_if(list_, [&](const auto& d) { return d.get() == record; });
}

}  // namespace vd
