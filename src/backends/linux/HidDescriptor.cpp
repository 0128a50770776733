/*
 * Walks a HID report descriptor item by item, keeping the global state with its push/pop stack,
 * the pending local usage and the collection depth. Each top-level collection becomes one caps
 * entry, with its usage taken from the last Usage item. Every Input, Output or Feature item adds
 * ReportSize × ReportCount bits to the total for its kind and report id, and each id is tied to
 * the collection that first used it. After the walk these totals become byte lengths per
 * collection.
 */
#include "backends/linux/HidDescriptor.h"

#include <algorithm>
#include <map>

namespace vd {

namespace {

enum : uint8_t { kMain = 0, kGlobal = 1, kLocal = 2 };
enum : uint8_t { kInput = 0x8, kOutput = 0x9, kCollection = 0xA, kFeature = 0xB, kEndCollection = 0xC };
enum : uint8_t {
  kUsagePage = 0x0,
  kReportSize = 0x7,
  kReportId = 0x8,
  kReportCount = 0x9,
  kPush = 0xA,
  kPop = 0xB,
  kLastGlobal = 0xB,
};
enum : uint8_t { kUsage = 0x0 };
constexpr uint8_t kLongItem = 0xFE;
constexpr size_t kMaxGlobalStack = 8;
constexpr size_t kMaxCollectionDepth = 32;
constexpr uint32_t kMaxReportSize = 256;     // bits per field, as the kernel allows
constexpr uint32_t kMaxReportCount = 12288;  // fields per item, as the kernel allows

struct TGlobals {
  uint16_t UsagePage = 0;
  uint32_t ReportSize = 0;
  uint32_t ReportCount = 0;
  uint8_t ReportId = 0;
};

struct TReportKey {
  uint8_t Kind;  // 0 input, 1 output, 2 feature
  uint8_t Id;
  auto operator<=>(const TReportKey&) const = default;
};

// Little-endian, zero-extended value of 0 to 4 bytes; an item without data gives 0.
uint32_t Unsigned(const uint8_t* p, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v |= uint32_t{p[i]} << (8 * i);
  return v;
}

}  // namespace

std::optional<THidDescriptorInfo> ParseReportDescriptor(const uint8_t* data, size_t size) {
  if (data == nullptr || size == 0 || size > kMaxReportDescriptorSize) return std::nullopt;
  THidDescriptorInfo info;
  TGlobals globals;
  std::vector<TGlobals> stack;
  size_t depth = 0;
  bool sawIdless = false;
  uint32_t usage = 0;
  bool usageHasPage = false;
  std::map<TReportKey, uint64_t> bits;  // bits of each report so far
  std::map<uint8_t, size_t> ownerOfId;  // report id -> collection index

  size_t pos = 0;
  while (pos < size) {
    const uint8_t prefix = data[pos];
    if (prefix == kLongItem) {
      // A long item is prefix, data length and tag, then that many bytes, which are skipped.
      if (size - pos < 3) return std::nullopt;
      const size_t length = data[pos + 1];
      if (size - pos - 3 < length) return std::nullopt;
      pos += 3 + length;
      continue;
    }
    // The low two bits give the data size, where 3 means 4 bytes. Example: prefix 0x75 is type 1
    // (global), tag 7 (Report Size), with 1 data byte.
    const size_t length = (prefix & 3) == 3 ? 4 : (prefix & 3);
    const uint8_t type = (prefix >> 2) & 3;
    const uint8_t tag = prefix >> 4;
    if (size - pos - 1 < length) return std::nullopt;
    const uint8_t* value = data + pos + 1;
    const uint32_t u = Unsigned(value, length);
    pos += 1 + length;

    if (type == kGlobal) {
      switch (tag) {
        case kUsagePage:
          globals.UsagePage = static_cast<uint16_t>(u);
          break;
        case kReportSize:
          if (u > kMaxReportSize) return std::nullopt;
          globals.ReportSize = u;
          break;
        case kReportCount:
          if (u > kMaxReportCount) return std::nullopt;
          globals.ReportCount = u;
          break;
        case kReportId:
          if (u == 0 || u > 0xFF) return std::nullopt;
          globals.ReportId = static_cast<uint8_t>(u);
          break;
        case kPush:
          if (stack.size() == kMaxGlobalStack) return std::nullopt;
          stack.push_back(globals);
          break;
        case kPop:
          if (stack.empty()) return std::nullopt;
          globals = stack.back();
          stack.pop_back();
          break;
        default:
          // Globals up to kLastGlobal that are not tracked here are accepted and ignored; higher
          // tags are reserved.
          if (tag > kLastGlobal) return std::nullopt;
      }
    } else if (type == kLocal) {
      if (tag == kUsage) {
        usage = u;
        // A 4-byte Usage carries its own page in the high 16 bits, which then wins over the global
        // Usage Page.
        usageHasPage = length == 4;
      }
    } else if (type == kMain) {
      if (tag == kCollection) {
        if (depth == kMaxCollectionDepth) return std::nullopt;
        if (depth == 0) {
          THidCollectionCaps caps;
          caps.UsagePage = usageHasPage ? static_cast<uint16_t>(usage >> 16) : globals.UsagePage;
          caps.Usage = static_cast<uint16_t>(usage);
          info.Collections.push_back(std::move(caps));
        }
        ++depth;
      } else if (tag == kEndCollection) {
        if (depth == 0) return std::nullopt;
        --depth;
      } else if (tag == kInput || tag == kOutput || tag == kFeature) {
        if (depth == 0) return std::nullopt;
        const uint8_t id = globals.ReportId;
        (id == 0 ? sawIdless : info.UsesReportIds) = true;
        if (sawIdless && info.UsesReportIds) return std::nullopt;
        const size_t collection = info.Collections.size() - 1;
        // The first collection to use an id, 0 included, owns it; use from another top-level
        // collection fails.
        const auto [owner, fresh] = ownerOfId.try_emplace(id, collection);
        if (owner->second != collection) return std::nullopt;
        const uint8_t kind = tag == kInput ? 0 : tag == kOutput ? 1 : 2;
        uint64_t& total = bits[{kind, id}];
        total += uint64_t{globals.ReportSize} * globals.ReportCount;
        // Checked on each item, so the report is rejected as soon as it passes 16383 bytes; one
        // item adds at most 256 × 12288 bits.
        if (total > uint64_t{kMaxReportBytes} * 8) return std::nullopt;
        if (kind == 0) {
          auto& ids = info.Collections[collection].InputReportIds;
          if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
      } else {
        return std::nullopt;
      }
      // Usage lasts only until the next main item.
      usage = 0;
      usageHasPage = false;
    } else {
      return std::nullopt;  // reserved item type
    }
  }
  if (depth != 0 || info.Collections.empty()) return std::nullopt;

  for (const auto& [key, total] : bits) {
    THidCollectionCaps& caps = info.Collections[ownerOfId.at(key.Id)];
    uint16_t& length = key.Kind == 0   ? caps.InputReportByteLength
                       : key.Kind == 1 ? caps.OutputReportByteLength
                                       : caps.FeatureReportByteLength;
    // Bits round up to bytes, plus one byte for the report id. Example: 8-bit size × count 5 = 40
    // bits gives 5 + 1 = 6. Among several ids of one kind, the longest wins.
    length = std::max(length, static_cast<uint16_t>((total + 7) / 8 + 1));
  }
  return info;
}

}  // namespace vd
