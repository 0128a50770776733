#pragma once
// Interface paths in the Windows form, "\\?\hid#vid_08f2&pid_6811&mi_02&col01#<instance>#{HID class}",
// so that the link finds the tablet's vendor interface by the same text everywhere.

#include <cstdint>
#include <cstdio>
#include <string>

namespace vd {

// interfacePiece: "mi_02&col01", or "" for a device with one plain interface;
// instance: text that tells attachments apart, without '#'.
inline std::string HidPath(uint16_t vendorId, uint16_t productId, const std::string& interfacePiece,
                           const std::string& instance) {
  char ids[24];
  std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x", unsigned{vendorId}, unsigned{productId});
  return "\\\\?\\hid#" + std::string(ids) + (interfacePiece.empty() ? "" : "&") + interfacePiece + "#" +
         instance + "#{4d1e55b2-f16f-11cf-88cb-001111000030}";
}

}  // namespace vd
