#pragma once
// Pen data for pen-aware applications: everything a client needs to receive
// the tablet's pen packets, with pressure, from the running service.
// Self-contained: C++17 and the standard library only.
//
// How it works
//   1. Find the service's main window: class "TVidedaDozavorMain", text
//      kMainWindowText.
//   2. Register: send it the data message (RegisterWindowMessage of
//      kDataMessageName) with wParam = your window, lParam = your process id.
//      Your window becomes the target at once and stays registered; the
//      service follows the pen: a press over another process's window, or a
//      new foreground application, makes that process's registered window the
//      target (or none).
//   3. Optionally send the flag message (kFlagMessageName) with wParam = your
//      window to mark your row.
//   4. Map the shared block kBlockName (kBlockSize bytes). The target receives
//      the data message with wParam = sequence number of the packet just
//      written and lParam = kNewPacket whenever the head moved since the last
//      notification; a window that stops being the target receives it with
//      0, 0. Read the slots from head up to write index - 1, then store the
//      write index as the new head to be told about the next packet.
//   Re-targeting resets head and write index to 0, so a new target sees only
//   packets written after it became the target.
//
// On X11 (binding for clients there)
//   The main window is a window whose WM_CLASS class part is kMainWindowClass
//   and whose WM_NAME is kMainWindowText; walk the root window's children.
//   Every message is a ClientMessage, format 32: data.l[0] = wParam,
//   data.l[1] = lParam, data.l[2] = the message number for a numbered
//   message, 0 for a registered one. A registered message "NAME" has
//   message_type = XInternAtom(NAME); a numbered message (1124..1126) has
//   message_type = the atom kNumberedMessageAtom. A window handle is the X11
//   window id; a window's process is its _NET_WM_PID (register with your own
//   pid and set _NET_WM_PID on your windows). The block is the file
//   kBlockName in $XDG_RUNTIME_DIR.
//   Messages are sent with XSendEvent(display, window, False, NoEventMask,
//   &event): they reach the client that created the window, so read events
//   on the connection that created the window you register. Each data.l[i]
//   carries 32 bits (Xlib sign-extends them into long): compare the value
//   cast to uint32_t. The service ignores client messages of any other type
//   or format, and a registration naming a window that does not exist or
//   whose _NET_WM_PID, when set, differs from lParam.

#include <cstddef>
#include <cstdint>

namespace vd::pen {

inline constexpr char kMainWindowClass[] = "TVidedaDozavorMain";
inline constexpr char kMainWindowText[] = "17fd6b14-01d9-0485-c2d0-e90816022a7a";
inline constexpr char kNumberedMessageAtom[] = "VIDEDA_DOZAVOR_MESSAGE";

// Numbered messages a client may send to the main window (message_type
// kNumberedMessageAtom, the number in data.l[2]).
inline constexpr uint32_t kShowPanelMessage = 1124;  // wParam 0, lParam 0: opens the control panel
inline constexpr uint32_t kExternalByteMessage =
    1125;  // low byte of wParam: byte 3 of the tablet's command 6
inline constexpr uint32_t kRotationMessage =
    1126;  // wParam 0..3: the tablet's power-on rotation (0, 90, 270, 180 degrees)

// Registered window messages.
inline constexpr char kDataMessageName[] = "BRISK_OTTER_2005";
inline constexpr char kFlagMessageName[] = "CALM_OTTER_2015";
// lParam of a data notification that announces a new packet.
inline constexpr uint32_t kNewPacket = 5;

// The shared block. All integers little-endian, packed.
inline constexpr char kBlockName[] = "QUORIX TABSHARE.DTA";
inline constexpr size_t kBlockSize = 1616;

inline constexpr size_t kTargetProcessOffset = 0;  // u32: process of the current target
inline constexpr size_t kHeadOffset = 4;           // u32: ring index 0..63 of the oldest valid slot
inline constexpr size_t kWriteIndexOffset = 8;     // u32: ring index 0..63 the next packet goes to
inline constexpr size_t kTableCountOffset = 12;    // u32: rows in the client table copy
inline constexpr size_t kRingOffset = 16;
inline constexpr uint32_t kRingSlots = 64;
inline constexpr size_t kSlotSize = 16;
inline constexpr size_t kTableOffset = kRingOffset + kRingSlots * kSlotSize;  // 1040
inline constexpr uint32_t kTableRows = 64;
inline constexpr size_t kRowSize = 9;
static_assert(kTableOffset + kTableRows * kRowSize == kBlockSize);

// A ring slot: status u8, X u16, Y u16, pressure u16, one unused byte, time
// stamp u32 (ms), sequence number u32.
inline constexpr size_t kSlotStatus = 0;
inline constexpr size_t kSlotX = 1;
inline constexpr size_t kSlotY = 3;
inline constexpr size_t kSlotPressure = 5;
inline constexpr size_t kPacketSize = 7;  // status, X, Y, pressure
inline constexpr size_t kSlotTime = 8;
inline constexpr size_t kSlotSequence = 12;

// Status byte: 0xC0 (pen in range) with bit 0 tip, bit 1 first barrel
// button, bit 2 second barrel button; kStatusIdle for the packet that repeats
// the last position when the pen stopped reporting for 500 ms.
inline constexpr uint8_t kStatusInRange = 0xC0;
inline constexpr uint8_t kStatusIdle = 0x80;
inline constexpr uint8_t kStatusTip = 0x01;
inline constexpr uint8_t kStatusBarrel1 = 0x02;
inline constexpr uint8_t kStatusBarrel2 = 0x04;
// X and Y are in 1/4096 of the virtual desktop when one monitor of several
// is mapped, else of the mapped area. Pressure is 0..2048.
inline constexpr uint16_t kCoordinateScale = 4096;
inline constexpr uint16_t kMaxPressure = 2048;

// A client table row: window u32, process u32, flag u8.
inline constexpr size_t kRowWindow = 0;
inline constexpr size_t kRowProcess = 4;
inline constexpr size_t kRowFlag = 8;

// The status field is PenStatus, not Status, which Xlib defines as a macro.
struct TPenPacket {
  uint8_t PenStatus;
  uint16_t X;
  uint16_t Y;
  uint16_t Pressure;
  uint32_t Time;
  uint32_t Sequence;
};

inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline const uint8_t* SlotAt(const uint8_t* block, uint32_t index) {
  return block + kRingOffset + (index % kRingSlots) * kSlotSize;
}

// The packet in ring slot index (0..63) of a mapped block.
inline TPenPacket ReadPacket(const uint8_t* block, uint32_t index) {
  const uint8_t* s = SlotAt(block, index);
  return {s[kSlotStatus],         ReadU16(s + kSlotX),       ReadU16(s + kSlotY), ReadU16(s + kSlotPressure),
          ReadU32(s + kSlotTime), ReadU32(s + kSlotSequence)};
}

}  // namespace vd::pen
