#pragma once
// hidraw nodes as HID interfaces in the Windows form. The kernel gives one
// node per USB interface; Windows gives one interface per top-level
// collection when there are several ("&col01", "&col02"), so a node is
// listed once per collection and reads of a collection keep its own reports.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backends/linux/HidDescriptor.h"
#include "platform/HidBus.h"

namespace vd {

// What the system tells about one hidraw node (from udev and sysfs).
struct THidrawFacts {
  std::string DevNode;           // /dev/hidrawN
  std::string SysName;           // hidrawN
  std::optional<int> Interface;  // the USB interface number; none off USB
  uint16_t VendorID = 0;
  uint16_t ProductID = 0;
  uint16_t VersionNumber = 0;                 // the USB device's bcdDevice; 0 off USB
  std::string Manufacturer, Product, Serial;  // string descriptors 1, 2 and 3, UTF-8
  std::vector<uint8_t> ReportDescriptor;
  uint64_t Attachment = 0;  // differs for each plug-in of the node
};

// One listed interface: a collection of a node.
struct THidrawInterface {
  THidInterfaceInfo Info;
  THidrawFacts Facts;
  bool UsesReportIds = false;
  THidCollectionCaps Caps;
};

// Empty when the report descriptor can't be parsed: such a node can't be used.
std::vector<THidrawInterface> InterfacesOfNode(const THidrawFacts& facts);

// "HID_ID=0003:000008F2:00006811" -> vendor, product.
std::optional<std::pair<uint16_t, uint16_t>> ParseHidId(const std::string& value);

// An open collection of a node: feature reports through HIDIOCSFEATURE,
// reads with poll, a time-out and a cancel event. Null when the node can't
// be opened for reading and writing; QueryOnly needs no node at all.
std::unique_ptr<THidHandle> OpenHidraw(const THidrawInterface& interface, HidBus::Access access);

}  // namespace vd
