/*
 * All changing state sits behind mutex_, and device-side calls answer only while the tablet is
 * plugged in and the caller's generation is current. The Send calls go through Enqueue, which
 * copies each report into the queue of every current reader of the interface, or into unread_ when
 * there is none; Read waits on changed_ for it. IndexedString and SetFeature spend the fault
 * countdowns. When one runs out they unplug through SetPlugged after leaving the locked block,
 * because SetPlugged takes mutex_ itself.
 */
#include "emulator/VirtualTablet.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace vd {

namespace {
// Falls back to 0 when no interface has the vendor name, so vendor reports then go to the first
// interface.
size_t VendorIndex(const std::vector<TVirtualInterface>& interfaces) {
  for (size_t i = 0; i < interfaces.size(); ++i) {
    if (interfaces[i].Name == TVirtualTablet::kVendorInterfaceName) return i;
  }
  return 0;
}
}  // namespace

std::vector<TVirtualInterface> TVirtualTablet::DefaultInterfaces() {
  return {
      {"mi_00", 10},        // pen digitizer: the pointer, driven by the tablet itself
      {"mi_01", 9},         // keyboard collection
      {"mi_02&col01", 8},   // vendor collection: commands in, pen and key reports out
      {"mi_02&col02", 64},  // vendor collection the program never uses
  };
}

// vendorInterface_ and unread_ are built from interfaces_, which works because interfaces_ is
// declared before both of them.
TVirtualTablet::TVirtualTablet(Clock& clock, std::vector<TVirtualInterface> interfaces)
    : clock_(clock),
      interfaces_(std::move(interfaces)),
      vendorInterface_(VendorIndex(interfaces_)),
      unread_(interfaces_.size()) {
  // Only indexes 1 and 2 have text at the start; reading any other index fails until SetString
  // fills it.
  strings_[1] = u"Virtual Tablets";
  strings_[2] = u"Pen Tablet [R701]";
}

uint64_t TVirtualTablet::VirtualMs() const {
  // Uses at least 1 tick per ms, so a frequency below 1000 cannot divide by zero; at 10,000,000
  // ticks per second, a counter of 25,000,000 gives 25,000,000 / 10,000 = 2500 ms.
  const int64_t perMs = std::max<int64_t>(1, clock_.QueryPerformanceFrequency() / 1000);
  return static_cast<uint64_t>(clock_.QueryPerformanceCounter() / perMs);
}

void TVirtualTablet::SetIds(uint16_t vendorId, uint16_t productId) {
  std::lock_guard lock(mutex_);
  attributes_.VendorID = vendorId;
  attributes_.ProductID = productId;
}

void TVirtualTablet::SetVersionNumber(uint16_t version) { Store(attributes_.VersionNumber, version); }

void TVirtualTablet::SetString(uint8_t index, std::u16string text) {
  std::lock_guard lock(mutex_);
  strings_[index] = std::move(text);
}

void TVirtualTablet::SetShortProductReads(unsigned count, std::u16string shortText) {
  std::lock_guard lock(mutex_);
  shortReads_ = count;
  shortText_ = std::move(shortText);
}

void TVirtualTablet::FailFeatureWrites(unsigned count) { Store(failWrites_, count); }

void TVirtualTablet::SetAttributesUnreadable(bool unreadable) { Store(attributesUnreadable_, unreadable); }

void TVirtualTablet::SetRefuseReadWriteOpen(bool refuse) { Store(refuseReadWrite_, refuse); }

void TVirtualTablet::UnplugAtStringRead(unsigned count) { Store(unplugAtString_, count); }

void TVirtualTablet::UnplugAtFeatureWrite(unsigned count) { Store(unplugAtFeature_, count); }

void TVirtualTablet::SetPlugged(bool plugged) {
  std::function<void()> listener;
  {
    std::lock_guard lock(mutex_);
    // Setting the state the tablet already has changes nothing: the generation is not bumped, the
    // power does not change and the listener is not called.
    if (plugged_ == plugged) return;
    plugged_ = plugged;
    if (plugged) {
      // Bumping the generation makes every handle and reader from an earlier attachment fail its
      // checks.
      ++generation_;
    } else {
      // Unplugging drops every queued report, both the backlog and each reader's queue.
      for (auto& queue : unread_) queue.clear();
      for (auto& [id, reader] : readers_) reader.Queue.clear();
    }
    listener = plugListener_;
  }
  // Power, wake-up and listener come after the lock is released, so a listener may call back into
  // the tablet without deadlocking on mutex_.
  memory_.SetPowered(plugged);
  changed_.notify_all();
  if (listener) listener();
}

void TVirtualTablet::Plug() { SetPlugged(true); }
void TVirtualTablet::Unplug() { SetPlugged(false); }

bool TVirtualTablet::PluggedIn() const {
  std::lock_guard lock(mutex_);
  return plugged_;
}

uint32_t TVirtualTablet::Generation() const {
  std::lock_guard lock(mutex_);
  return generation_;
}

void TVirtualTablet::SetPlugListener(std::function<void()> listener) {
  std::lock_guard lock(mutex_);
  plugListener_ = std::move(listener);
}

void TVirtualTablet::Enqueue(size_t interface, const uint8_t* bytes, size_t size) {
  {
    std::lock_guard lock(mutex_);
    // Reports sent while unplugged, or to an interface past the end, are dropped.
    if (!plugged_ || interface >= unread_.size()) return;
    bool read = false;
    for (auto& [id, reader] : readers_) {
      if (reader.Interface != interface || reader.Generation != generation_) continue;
      reader.Queue.emplace_back(bytes, bytes + size);
      read = true;
    }
    // A report waits in the backlog for the first reader to open only when no current reader took
    // it.
    if (!read) unread_[interface].emplace_back(bytes, bytes + size);
  }
  changed_.notify_all();
}

void TVirtualTablet::SendReport(const std::vector<uint8_t>& report, size_t interface) {
  Enqueue(interface, report.data(), report.size());
}

void TVirtualTablet::SendPen(uint8_t status, uint16_t x, uint16_t y, uint16_t pressure) {
  const TTabletReport r = MakePenReport(kInputReportId, status, x, y, pressure);
  Enqueue(vendorInterface_, r.data(), r.size());
}

void TVirtualTablet::SendKeys(uint32_t mask) {
  const TTabletReport r = MakeKeyReport(kInputReportId, mask);
  Enqueue(vendorInterface_, r.data(), r.size());
}

void TVirtualTablet::SendStroke(const std::vector<TStrokePoint>& points) {
  for (const TTabletReport& r : MakeStroke(kInputReportId, points))
    Enqueue(vendorInterface_, r.data(), r.size());
}

size_t TVirtualTablet::PendingReports(size_t interface) const {
  std::lock_guard lock(mutex_);
  if (interface >= unread_.size()) return 0;
  size_t pending = unread_[interface].size();
  for (const auto& [id, reader] : readers_) {
    // Gives the largest queue, not a sum: a backlog of 0 and readers holding 3 and 5 reports give
    // 5.
    if (reader.Interface == interface) pending = std::max(pending, reader.Queue.size());
  }
  return pending;
}

size_t TVirtualTablet::Readers(size_t interface) const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count_if(readers_.begin(), readers_.end(), [&](const auto& entry) {
    // Readers left over from an earlier generation are not counted.
    return entry.second.Interface == interface && entry.second.Generation == generation_;
  }));
}

std::vector<TVirtualTablet::TFeatureRecord> TVirtualTablet::FeatureLog() const {
  std::lock_guard lock(mutex_);
  return featureLog_;
}

void TVirtualTablet::ClearFeatureLog() {
  std::lock_guard lock(mutex_);
  featureLog_.clear();
}

unsigned TVirtualTablet::StringReads() const {
  std::lock_guard lock(mutex_);
  return stringReads_;
}

unsigned TVirtualTablet::RefusedOpens() const {
  std::lock_guard lock(mutex_);
  return refusedOpens_;
}

THidAttributes TVirtualTablet::Identity() const {
  std::lock_guard lock(mutex_);
  return attributes_;
}

bool TVirtualTablet::OpenAllowed(uint32_t generation, HidBus::Access access) const {
  std::lock_guard lock(mutex_);
  if (!plugged_ || generation != generation_) return false;
  // A query-only open is allowed even while read-write opens are refused; each refusal is counted,
  // which is why the counter is mutable.
  if (access == HidBus::Access::QueryOnly || !refuseReadWrite_) return true;
  ++refusedOpens_;
  return false;
}

std::optional<THidAttributes> TVirtualTablet::Attributes(uint32_t generation) const {
  std::lock_guard lock(mutex_);
  if (!plugged_ || generation != generation_ || attributesUnreadable_) return std::nullopt;
  return attributes_;
}

std::optional<uint16_t> TVirtualTablet::InputReportByteLength(uint32_t generation, size_t interface) const {
  std::lock_guard lock(mutex_);
  if (!plugged_ || generation != generation_ || interface >= interfaces_.size()) return std::nullopt;
  return interfaces_[interface].InputReportByteLength;
}

std::optional<std::u16string> TVirtualTablet::IndexedString(uint32_t generation, uint8_t index) {
  {
    std::lock_guard lock(mutex_);
    if (!plugged_ || generation != generation_) return std::nullopt;
    ++stringReads_;
    // A value of 0 means no unplug is armed. Otherwise each read lowers the count, and the read
    // that brings it to 0 unplugs instead of answering: with 2, the first read answers and the
    // second unplugs, still counted in stringReads_.
    if (unplugAtString_ == 0 || --unplugAtString_ > 0) {
      // The short answer is given only for index 2, and each one spends one of the count.
      if (index == 2 && shortReads_ > 0) {
        --shortReads_;
        return shortText_;
      }
      const auto it = strings_.find(index);
      if (it == strings_.end()) return std::nullopt;
      return it->second;
    }
  }
  SetPlugged(false);
  return std::nullopt;
}

bool TVirtualTablet::SetFeature(uint32_t generation, size_t interface, const uint8_t* data, size_t length) {
  {
    std::lock_guard lock(mutex_);
    if (!plugged_ || generation != generation_) return false;
    // This is the same countdown as for string reads; the write that unplugs is not logged.
    if (unplugAtFeature_ == 0 || --unplugAtFeature_ > 0) {
      const bool accepted = failWrites_ == 0;
      // kAlways never counts down, so every write fails; any other count fails that many writes,
      // and each one is still logged with Accepted false.
      if (failWrites_ != 0 && failWrites_ != kAlways) --failWrites_;
      featureLog_.push_back({VirtualMs(), interface, std::vector<uint8_t>(data, data + length), accepted});
      return accepted;
    }
  }
  SetPlugged(false);
  return false;
}

uint64_t TVirtualTablet::OpenReader(uint32_t generation, size_t interface) {
  std::lock_guard lock(mutex_);
  // 0 stands for refusal; reader ids start at 1, so 0 is never a valid id.
  if (!plugged_ || generation != generation_ || interface >= unread_.size()) return 0;
  TReader reader{generation, interface, {}};
  const bool first = std::none_of(readers_.begin(), readers_.end(), [&](const auto& entry) {
    return entry.second.Interface == interface && entry.second.Generation == generation;
  });
  // The first current reader of the interface takes the whole backlog; a later reader starts empty
  // and gets only the reports sent after it opened.
  if (first) reader.Queue = std::exchange(unread_[interface], {});
  const uint64_t id = nextReader_++;
  readers_.emplace(id, std::move(reader));
  return id;
}

void TVirtualTablet::CloseReader(uint64_t reader) {
  std::lock_guard lock(mutex_);
  readers_.erase(reader);
}

THidHandle::ReadResult TVirtualTablet::Read(uint64_t reader, uint8_t* buffer, size_t length,
                                            uint32_t timeoutMs, const bool& cancelled, size_t& count) {
  count = 0;
  std::unique_lock lock(mutex_);
  const auto it = readers_.find(reader);
  const auto gone = [&] { return it == readers_.end() || !plugged_ || it->second.Generation != generation_; };
  // The predicate also ends the wait on a cancel or on loss of the tablet, and wait_for returns
  // false only when the time ran out with none of these true.
  const bool settled = changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                         [&] { return cancelled || gone() || !it->second.Queue.empty(); });
  if (!settled) return THidHandle::ReadResult::TimedOut;
  // The checks run in the order timeout, cancel, loss, then report: a cancel wins even over a
  // queued report, and an unknown, unplugged or stale reader fails.
  if (cancelled) return THidHandle::ReadResult::Cancelled;
  if (gone()) return THidHandle::ReadResult::Failed;
  std::vector<uint8_t> report = std::move(it->second.Queue.front());
  it->second.Queue.pop_front();
  // A report longer than the buffer is cut to fit and the rest of it is lost; count holds how many
  // bytes were copied.
  count = std::min(length, report.size());
  std::copy_n(report.begin(), count, buffer);
  return THidHandle::ReadResult::Report;
}

void TVirtualTablet::Cancel(bool& cancelled) {
  {
    std::lock_guard lock(mutex_);
    // Setting the flag under mutex_ means a Read that has just seen it false is already waiting
    // when notify_all comes, so it does not miss the wake-up.
    cancelled = true;
  }
  changed_.notify_all();
}

}  // namespace vd
