/*
 * Turns the facts about one hidraw node into one listed interface per top-level collection of its
 * report descriptor, and opens such an interface as a HidrawHandle. The handle keeps a copy of the
 * interface. Attributes and lengths come from that listing, but each query first checks that the
 * device node still exists. Reads keep only the reports whose ids the collection declares.
 */
#include "backends/linux/HidrawNode.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "backends/linux/CancelEvent.h"
#include "backends/linux/HidPath.h"
#include "core/Unicode.h"

namespace vd {

namespace {

constexpr uint8_t kNoReportId = 0;
// Leaves the low byte to the collection and the high one to the bus (CompositeHidBus).
constexpr uint64_t kAttachmentMask = (uint64_t{1} << 48) - 1;
constexpr size_t kMaxSysfsText = 4096;  // a sysfs attribute is at most a page

// A sysfs text attribute without its line end; empty when it can't be read.
std::optional<std::string> ReadSysfsText(const std::string& path) {
  std::ifstream file(path);
  std::string text;
  // Only the first line is kept; a missing or empty file gives nullopt.
  if (!file || !std::getline(file, text)) return std::nullopt;
  if (text.size() > kMaxSysfsText) text.resize(kMaxSysfsText);
  return text;
}

class HidrawHandle final : public THidHandle {
 public:
  HidrawHandle(const THidrawInterface& interface, int fd) : interface_(interface), fd_(fd) {}
  ~HidrawHandle() override {
    if (fd_ >= 0) close(fd_);
  }

  std::optional<THidAttributes> Attributes() override {
    if (!Present()) return std::nullopt;
    const THidrawFacts& f = interface_.Facts;
    return THidAttributes{f.VendorID, f.ProductID, f.VersionNumber};
  }

  std::optional<uint16_t> InputReportByteLength() override {
    if (!Present()) return std::nullopt;
    return interface_.Caps.InputReportByteLength;
  }

  // Read again at each call from the kernel's copy where there is one, so a
  // device that changed its strings since the listing is seen as it is now.
  std::optional<std::u16string> IndexedString(uint8_t index, size_t maxUnits) override {
    static constexpr const char* kFiles[] = {"manufacturer", "product", "serial"};
    const THidrawFacts& f = interface_.Facts;
    // Index 1, 2 or 3 picks manufacturer, product or serial; other indexes, and a node that is
    // gone, give nullopt.
    if (index < 1 || index > 3 || !Present()) return std::nullopt;
    std::optional<std::string> text;
    if (!f.StringFolder.empty()) {
      text = ReadSysfsText(f.StringFolder + "/" + kFiles[index - 1]);
    } else {
      const std::string& listed = index == 1 ? f.Manufacturer : index == 2 ? f.Product : f.Serial;
      if (!listed.empty()) text = listed;
    }
    if (!text || text->empty()) return std::nullopt;
    std::u16string wide = Utf8ToUtf16(*text);
    if (wide.size() > maxUnits) wide.resize(maxUnits);
    return wide;
  }

  bool SetFeature(const uint8_t* data, size_t length) override {
    if (fd_ < 0 || length == 0 || length > kMaxReportBytes + 1) return false;
    int rc;
    do {
      rc = ioctl(fd_, HIDIOCSFEATURE(length), data);
    } while (rc < 0 && errno == EINTR);
    return rc >= 0;
  }

  ReadResult Read(uint8_t* buffer, size_t length, uint32_t timeoutMs, size_t& count) override {
    count = 0;
    if (fd_ < 0) return ReadResult::Failed;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      // Recomputed on each pass, since a skipped report or an interrupted read loops back; a
      // deadline already passed waits 0 ms.
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count();
      // An unplugged node hangs up: the read fails, the device change tells the rest.
      if (const auto end = cancel_.WaitReadable(fd_, static_cast<uint32_t>(left > 0 ? left : 0))) return *end;
      const ssize_t n = read(fd_, report_, sizeof report_);
      // The node is opened non-blocking, so a wakeup with nothing to read gives EAGAIN and the
      // loop waits again.
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n < 0) return ReadResult::Failed;
      if (!interface_.UsesReportIds) {
        // Windows puts a zero report id before the data of an id-less device.
        count = std::min(length, static_cast<size_t>(n) + 1);
        if (count > 0) buffer[0] = kNoReportId;
        if (count > 1) std::memcpy(buffer + 1, report_, count - 1);
        return ReadResult::Report;
      }
      const auto& ids = interface_.Caps.InputReportIds;
      // Empty reads are dropped too, and the wait goes on with the time left.
      if (n == 0 || std::find(ids.begin(), ids.end(), report_[0]) == ids.end())
        continue;  // another collection's
      count = std::min(length, static_cast<size_t>(n));
      std::memcpy(buffer, report_, count);
      return ReadResult::Report;
    }
  }

  void CancelRead() override { cancel_.Signal(); }
  bool Cancellable() const { return cancel_.Valid(); }

 private:
  // The node goes with its device.
  bool Present() const {
    struct stat st {};
    return stat(interface_.Facts.DevNode.c_str(), &st) == 0;
  }

  const THidrawInterface interface_;
  const int fd_;
  TCancelEvent cancel_;
  uint8_t report_[kMaxReportBytes + 1];
};

}  // namespace

std::optional<std::pair<uint16_t, uint16_t>> ParseHidId(const std::string& value) {
  unsigned bus = 0, vendor = 0, product = 0;
  char tail = 0;
  // Exactly three hex fields must convert, because a trailing character fills tail and sscanf
  // returns 4. Example: 0003:000008F2:00006811 gives vendor 0x08F2 and product 0x6811.
  if (std::sscanf(value.c_str(), "%x:%x:%x%c", &bus, &vendor, &product, &tail) != 3) return std::nullopt;
  if (vendor > 0xFFFF || product > 0xFFFF) return std::nullopt;
  return std::pair{static_cast<uint16_t>(vendor), static_cast<uint16_t>(product)};
}

uint64_t AttachmentOf(const THidrawFacts& facts) {
  const size_t dot = facts.HidName.rfind('.');
  // Takes the hex digits after the last dot when there are 1 to 8 of them: 0003:08F2:6811.000A
  // gives 0x0A, that is 10. Otherwise the masked inode is used.
  if (dot != std::string::npos && dot + 1 < facts.HidName.size() && facts.HidName.size() - dot <= 9) {
    const std::string digits = facts.HidName.substr(dot + 1);
    if (digits.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
      return std::stoull(digits, nullptr, 16);
  }
  return facts.SysfsInode & kAttachmentMask;
}

std::vector<THidrawInterface> InterfacesOfNode(const THidrawFacts& facts) {
  const auto info = ParseReportDescriptor(facts.ReportDescriptor.data(), facts.ReportDescriptor.size());
  if (!info) return {};
  std::vector<THidrawInterface> list;
  const size_t collections = info->Collections.size();
  for (size_t c = 0; c < collections; ++c) {
    std::string piece;
    char part[16];
    if (facts.Interface) {
      // Example: USB interface 1 with two collections gives mi_01&col01 and mi_01&col02; one
      // collection off USB gives an empty piece.
      std::snprintf(part, sizeof part, "mi_%02x", unsigned(*facts.Interface & 0xFF));
      piece = part;
    }
    if (collections > 1) {
      std::snprintf(part, sizeof part, "col%02u", unsigned(c + 1));
      piece += (piece.empty() ? "" : "&") + std::string(part);
    }
    THidrawInterface item;
    item.Info.Path = HidPath(facts.VendorID, facts.ProductID, piece, facts.SysName);
    // The low byte numbers the collection; the rest is this attachment's.
    item.Info.DeviceInstance = (AttachmentOf(facts) << 8) | c;
    item.Facts = facts;
    item.UsesReportIds = info->UsesReportIds;
    item.Caps = info->Collections[c];
    list.push_back(std::move(item));
  }
  return list;
}

std::unique_ptr<THidHandle> OpenHidraw(const THidrawInterface& interface, HidBus::Access access) {
  int fd = -1;
  if (access == HidBus::Access::ReadWrite) {
    // Read-write access needs the node opened. Any other access only checks that the node exists
    // and leaves fd at -1, so Read and SetFeature on that handle fail.
    fd = open(interface.Facts.DevNode.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
  } else {
    struct stat st {};
    if (stat(interface.Facts.DevNode.c_str(), &st) != 0) return nullptr;
  }
  auto handle = std::make_unique<HidrawHandle>(interface, fd);
  // A handle whose cancel event could not be set up is dropped as null.
  if (!handle->Cancellable()) return nullptr;
  return handle;
}

}  // namespace vd
