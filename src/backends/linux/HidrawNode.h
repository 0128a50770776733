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
  std::string DevNode;  // /dev/hidrawN
  std::string SysName;  // hidrawN
  // The HID device's name, e.g. "0003:08F2:6811.000A"; its last number
  // counts the HID devices the kernel added since boot and is never reused.
  std::string HidName;
  uint64_t SysfsInode = 0;       // of the node's sysfs folder: new for each device the kernel adds
  bool Initialised = false;      // udev has set the node up (owner, mode, access list)
  std::optional<int> Interface;  // the USB interface number; none off USB
  uint16_t VendorID = 0;
  uint16_t ProductID = 0;
  uint16_t VersionNumber = 0;                 // the USB device's bcdDevice; 0 off USB
  std::string Manufacturer, Product, Serial;  // string descriptors 1, 2 and 3, UTF-8, as listed
  // The USB device's sysfs folder, whose "manufacturer", "product" and
  // "serial" files hold the kernel's copies of strings 1..3; empty off USB.
  std::string StringFolder;
  std::vector<uint8_t> ReportDescriptor;
};

// One number for the whole life of one attachment of a node, and another for
// the next: the HID device's number, else the sysfs folder's inode. Nothing
// that udev adds later (such as its initialisation time) goes into it.
uint64_t AttachmentOf(const THidrawFacts& facts);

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
