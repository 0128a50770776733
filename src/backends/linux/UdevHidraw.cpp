#include "backends/linux/UdevHidraw.h"

#include <libudev.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <tuple>

namespace vd {

namespace {

std::string Text(const char* value) { return value != nullptr ? std::string(value) : std::string(); }

std::optional<unsigned long> Hex(const char* value, unsigned long max) {
  if (value == nullptr || *value == '\0') return std::nullopt;
  char* end = nullptr;
  const unsigned long v = std::strtoul(value, &end, 16);
  while (end != nullptr && (*end == '\n' || *end == ' ')) ++end;
  if (end == nullptr || *end != '\0' || v > max) return std::nullopt;
  return v;
}

std::vector<uint8_t> ReadDescriptor(const std::string& hidSysPath) {
  std::ifstream file(hidSysPath + "/report_descriptor", std::ios::binary);
  std::vector<uint8_t> bytes;
  char c;
  while (bytes.size() <= kMaxReportDescriptorSize && file.get(c)) bytes.push_back(static_cast<uint8_t>(c));
  return bytes;  // one byte too many when the file is oversized: the parser refuses it
}

// One value per plug-in: udev's initialisation time of the node when udev
// runs, else the inode of its sysfs folder (made anew for each device the
// kernel adds; unlike the /dev node's times, a chmod leaves it alone); mixed
// with the device number.
uint64_t AttachmentOf(udev_device& node) {
  uint64_t stamp = 0;
  if (const char* initialised = udev_device_get_property_value(&node, "USEC_INITIALIZED"))
    stamp = std::strtoull(initialised, nullptr, 10);
  struct stat st {};
  if (stamp == 0 && stat(Text(udev_device_get_syspath(&node)).c_str(), &st) == 0) stamp = st.st_ino;
  stamp = stamp * 1'000'003u ^ uint64_t(udev_device_get_devnum(&node));
  return stamp & ((uint64_t{1} << 56) - 1);
}

std::optional<THidrawFacts> FactsOf(udev_device& node) {
  THidrawFacts f;
  f.DevNode = Text(udev_device_get_devnode(&node));
  f.SysName = Text(udev_device_get_sysname(&node));
  udev_device* hid = udev_device_get_parent_with_subsystem_devtype(&node, "hid", nullptr);
  if (f.DevNode.empty() || hid == nullptr) return std::nullopt;
  const auto ids = ParseHidId(Text(udev_device_get_property_value(hid, "HID_ID")));
  if (!ids) return std::nullopt;
  std::tie(f.VendorID, f.ProductID) = *ids;
  f.Product = Text(udev_device_get_property_value(hid, "HID_NAME"));
  f.Serial = Text(udev_device_get_property_value(hid, "HID_UNIQ"));
  udev_device* usbInterface = udev_device_get_parent_with_subsystem_devtype(&node, "usb", "usb_interface");
  udev_device* usbDevice = udev_device_get_parent_with_subsystem_devtype(&node, "usb", "usb_device");
  if (usbInterface != nullptr) {
    if (const auto number = Hex(udev_device_get_sysattr_value(usbInterface, "bInterfaceNumber"), 0xFF))
      f.Interface = static_cast<int>(*number);
  }
  if (usbDevice != nullptr) {
    if (const auto bcd = Hex(udev_device_get_sysattr_value(usbDevice, "bcdDevice"), 0xFFFF))
      f.VersionNumber = static_cast<uint16_t>(*bcd);
    f.Manufacturer = Text(udev_device_get_sysattr_value(usbDevice, "manufacturer"));
    f.Product = Text(udev_device_get_sysattr_value(usbDevice, "product"));
    f.Serial = Text(udev_device_get_sysattr_value(usbDevice, "serial"));
  }
  f.ReportDescriptor = ReadDescriptor(Text(udev_device_get_syspath(hid)));
  f.Attachment = AttachmentOf(node);
  return f;
}

}  // namespace

std::vector<THidrawFacts> ListHidrawNodes(udev& context) {
  std::vector<THidrawFacts> list;
  udev_enumerate* enumerate = udev_enumerate_new(&context);
  if (enumerate == nullptr) return list;
  udev_enumerate_add_match_subsystem(enumerate, "hidraw");
  udev_enumerate_scan_devices(enumerate);
  udev_list_entry* entry;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
    udev_device* node = udev_device_new_from_syspath(&context, udev_list_entry_get_name(entry));
    if (node == nullptr) continue;
    if (auto facts = FactsOf(*node)) list.push_back(std::move(*facts));
    udev_device_unref(node);
  }
  udev_enumerate_unref(enumerate);
  // hidraw10 after hidraw9: by number, not by text.
  std::sort(list.begin(), list.end(), [](const THidrawFacts& a, const THidrawFacts& b) {
    return std::pair(a.SysName.size(), a.SysName) < std::pair(b.SysName.size(), b.SysName);
  });
  return list;
}

udev_monitor* MonitorHidraw(udev& context) {
  udev_monitor* monitor = udev_monitor_new_from_netlink(&context, "udev");
  if (monitor == nullptr) return nullptr;
  if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor) < 0) {
    udev_monitor_unref(monitor);
    return nullptr;
  }
  return monitor;
}

}  // namespace vd
