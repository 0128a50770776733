/*
 * Lists hidraw device nodes through libudev and turns each into a THidrawFacts record. The record
 * is built from the node, its hid parent, its USB interface and USB device parents when present,
 * and the report descriptor read from the hid parent's sysfs folder. A netlink monitor filtered to
 * the hidraw subsystem gives a file descriptor that becomes readable on changes, and DrainChanges
 * empties its queue. List and DrainChanges both take mutex_, which guards the shared udev context
 * and monitor. When the context cannot be created, List returns an empty list.
 */
#include "backends/linux/UdevHidraw.h"

#include <libudev.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <tuple>

namespace vd {

namespace {

std::string Text(const char* value) { return value != nullptr ? std::string(value) : std::string(); }

// Parses a sysfs hex attribute, skipping trailing newlines and spaces. For example, "0a\n" gives
// 10, "1ff" with max 0xFF gives empty, and "zz" gives empty because end stops at the first 'z'.
std::optional<unsigned long> Hex(const char* value, unsigned long max) {
  if (value == nullptr || *value == '\0') return std::nullopt;
  char* end = nullptr;
  const unsigned long v = std::strtoul(value, &end, 16);
  while (end != nullptr && (*end == '\n' || *end == ' ')) ++end;
  if (end == nullptr || *end != '\0' || v > max) return std::nullopt;
  return v;
}

// A missing or unreadable file gives an empty vector. The loop stops after
// kMaxReportDescriptorSize + 1 bytes, so an oversized file is never read in full.
std::vector<uint8_t> ReadDescriptor(const std::string& hidSysPath) {
  std::ifstream file(hidSysPath + "/report_descriptor", std::ios::binary);
  std::vector<uint8_t> bytes;
  char c;
  while (bytes.size() <= kMaxReportDescriptorSize && file.get(c)) bytes.push_back(static_cast<uint8_t>(c));
  return bytes;  // one byte too many when the file is oversized: the parser refuses it
}

// Gives 0 when path is null or stat fails.
uint64_t InodeOf(const char* path) {
  struct stat st {};
  return path != nullptr && stat(path, &st) == 0 ? uint64_t{st.st_ino} : 0;
}

std::optional<THidrawFacts> FactsOf(udev_device& node, bool daemon) {
  THidrawFacts f;
  f.DevNode = Text(udev_device_get_devnode(&node));
  f.SysName = Text(udev_device_get_sysname(&node));
  f.SysfsInode = InodeOf(udev_device_get_syspath(&node));
  // Without a daemon, nothing ever marks a node initialised, so every node counts as ready. With a
  // daemon, a node udev has not yet processed is flagged as not ready.
  f.Initialised = !daemon || udev_device_get_is_initialized(&node) != 0;
  udev_device* hid = udev_device_get_parent_with_subsystem_devtype(&node, "hid", nullptr);
  // Parents returned by libudev belong to node and live until node is released, so none of them is
  // unreferenced here. Nodes without a device file or a hid parent are skipped.
  if (f.DevNode.empty() || hid == nullptr) return std::nullopt;
  f.HidName = Text(udev_device_get_sysname(hid));
  const auto ids = ParseHidId(Text(udev_device_get_property_value(hid, "HID_ID")));
  if (!ids) return std::nullopt;
  std::tie(f.VendorID, f.ProductID) = *ids;
  // These HID properties are only defaults: a USB device parent replaces them below with its own
  // sysfs strings.
  f.Product = Text(udev_device_get_property_value(hid, "HID_NAME"));
  f.Serial = Text(udev_device_get_property_value(hid, "HID_UNIQ"));
  udev_device* usbInterface = udev_device_get_parent_with_subsystem_devtype(&node, "usb", "usb_interface");
  udev_device* usbDevice = udev_device_get_parent_with_subsystem_devtype(&node, "usb", "usb_device");
  if (usbInterface != nullptr) {
    // An unreadable number, or one above 0xFF, leaves Interface at its default.
    if (const auto number = Hex(udev_device_get_sysattr_value(usbInterface, "bInterfaceNumber"), 0xFF))
      f.Interface = static_cast<int>(*number);
  }
  if (usbDevice != nullptr) {
    if (const auto bcd = Hex(udev_device_get_sysattr_value(usbDevice, "bcdDevice"), 0xFFFF))
      f.VersionNumber = static_cast<uint16_t>(*bcd);
    f.Manufacturer = Text(udev_device_get_sysattr_value(usbDevice, "manufacturer"));
    f.Product = Text(udev_device_get_sysattr_value(usbDevice, "product"));
    f.Serial = Text(udev_device_get_sysattr_value(usbDevice, "serial"));
    f.StringFolder = Text(udev_device_get_syspath(usbDevice));
  }
  f.ReportDescriptor = ReadDescriptor(Text(udev_device_get_syspath(hid)));
  return f;
}

}  // namespace

// An existing /run/udev/control file is taken to mean a udev daemon runs. If the monitor cannot be
// set up, monitor_ stays null and ChangeDescriptor returns -1, but udev_ is kept so List still
// works.
UdevHidrawNodes::UdevHidrawNodes() : daemon_(access("/run/udev/control", F_OK) == 0) {
  udev_ = udev_new();
  if (udev_ == nullptr) return;
  monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
  if (monitor_ == nullptr) return;
  if (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor_) < 0) {
    udev_monitor_unref(monitor_);
    monitor_ = nullptr;
  }
}

UdevHidrawNodes::~UdevHidrawNodes() {
  if (monitor_ != nullptr) udev_monitor_unref(monitor_);
  if (udev_ != nullptr) udev_unref(udev_);
}

std::vector<THidrawFacts> UdevHidrawNodes::List() {
  std::vector<THidrawFacts> list;
  std::lock_guard lock(mutex_);
  if (udev_ == nullptr) return list;
  udev_enumerate* enumerate = udev_enumerate_new(udev_);
  if (enumerate == nullptr) return list;
  udev_enumerate_add_match_subsystem(enumerate, "hidraw");
  udev_enumerate_scan_devices(enumerate);
  udev_list_entry* entry;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
    // Each entry's name is a syspath. The device made from it is released in the same iteration,
    // after its facts are copied.
    udev_device* node = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
    if (node == nullptr) continue;
    if (auto facts = FactsOf(*node, daemon_)) list.push_back(std::move(*facts));
    udev_device_unref(node);
  }
  udev_enumerate_unref(enumerate);
  // hidraw10 after hidraw9: by number, not by text.
  std::sort(list.begin(), list.end(), [](const THidrawFacts& a, const THidrawFacts& b) {
    // Length first, then text. For example, "hidraw9" (7 characters) sorts before "hidraw10" (8
    // characters).
    return std::pair(a.SysName.size(), a.SysName) < std::pair(b.SysName.size(), b.SysName);
  });
  return list;
}

// The monitor's socket is only read by DrainChanges: no lock for the number.
int UdevHidrawNodes::ChangeDescriptor() { return monitor_ != nullptr ? udev_monitor_get_fd(monitor_) : -1; }

// Each queued event is received and released at once; only the fact that something changed is
// used.
void UdevHidrawNodes::DrainChanges() {
  std::lock_guard lock(mutex_);
  while (udev_device* device = udev_monitor_receive_device(monitor_)) udev_device_unref(device);
}

}  // namespace vd
