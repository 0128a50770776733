#pragma once
// Report descriptors the HID tests parse.

#include <cstdint>
#include <vector>

namespace vd {

// The tablet's vendor interface: collection 1 with input report 7 (7 bytes:
// pen and key reports) and feature report 8 (7 bytes: commands); collection 2
// with input report 9 of 63 bytes.
inline const std::vector<uint8_t> kTabletVendorDescriptor = {
    0x06, 0x00, 0xFF,        // Usage Page (vendor 0xFF00)
    0x09, 0x01,              // Usage 1
    0xA1, 0x01,              // Collection (Application)
    0x85, 0x07,              //   Report ID 7
    0x15, 0x00,              //   Logical Minimum 0
    0x26, 0xFF, 0x00,        //   Logical Maximum 255
    0x75, 0x08,              //   Report Size 8
    0x95, 0x07,              //   Report Count 7
    0x09, 0x01, 0x81, 0x02,  //   Usage 1, Input (Data, Var, Abs)
    0x85, 0x08,              //   Report ID 8
    0x09, 0x01, 0xB1, 0x02,  //   Usage 1, Feature (Data, Var, Abs)
    0xC0,                    // End Collection
    0x09, 0x02,              // Usage 2
    0xA1, 0x01,              // Collection (Application)
    0x85, 0x09,              //   Report ID 9
    0x95, 0x3F,              //   Report Count 63
    0x09, 0x02, 0x81, 0x02,  //   Usage 2, Input
    0x09, 0x02, 0x91, 0x02,  //   Usage 2, Output
    0xC0,                    // End Collection
};

// A mouse-like interface without report ids: 3 buttons, padding, X and Y.
inline const std::vector<uint8_t> kIdlessDescriptor = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,  // Generic Desktop, Mouse, Collection
    0x09, 0x01, 0xA1, 0x00,              //   Pointer, Collection (Physical)
    0x05, 0x09, 0x19, 0x01, 0x29, 0x03,  //     Buttons 1..3
    0x75, 0x01, 0x95, 0x03, 0x81, 0x02,  //     3 bits
    0x75, 0x05, 0x95, 0x01, 0x81, 0x01,  //     5 bits padding
    0x05, 0x01, 0x09, 0x30, 0x09, 0x31,  //     X, Y
    0x75, 0x10, 0x95, 0x02, 0x81, 0x02,  //     2 x 16 bits
    0xC0, 0xC0,                          //   End, End
};

}  // namespace vd
