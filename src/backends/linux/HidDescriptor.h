#pragma once
// What the HID layer needs from a report descriptor: its top-level
// collections, the report ids each owns and the capabilities' byte lengths.
// The parser is strict: it never reads past its input and rejects anything
// malformed (cut-off items, unbalanced collections, reserved item types,
// reports outside a collection, a report id shared by two collections,
// ids mixed with id-less reports) and anything beyond the kernel's limits.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vd {

struct THidCollectionCaps {
  uint16_t UsagePage = 0;
  uint16_t Usage = 0;
  std::vector<uint8_t> InputReportIds;  // in the order they first appear; {0} without ids
  // Bytes of the longest report of each kind plus the report-id byte (which
  // counts even when the device uses no ids); 0 when the collection has none.
  uint16_t InputReportByteLength = 0;
  uint16_t OutputReportByteLength = 0;
  uint16_t FeatureReportByteLength = 0;
};

struct THidDescriptorInfo {
  bool UsesReportIds = false;
  std::vector<THidCollectionCaps> Collections;  // top-level, in order
};

inline constexpr size_t kMaxReportDescriptorSize = 4096;  // HID_MAX_DESCRIPTOR_SIZE
inline constexpr size_t kMaxReportBytes = 16383;  // a report id byte more fills the kernel's 16 KiB buffer

std::optional<THidDescriptorInfo> ParseReportDescriptor(const uint8_t* data, size_t size);

}  // namespace vd
