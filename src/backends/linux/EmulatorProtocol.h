#pragma once
// The wire between a tablet emulator process and the HID bus of the program:
// one Unix stream socket per emulated tablet, named <name>.sock in the
// runtime folder's "tablet-emulators" folder. The socket file exists exactly
// while the tablet is plugged in; the emulator binds under a temporary name
// and renames it into place once it listens, so a listed socket always
// answers. All numbers are little-endian.
//
// Every connection opens with a hello of 6 bytes from the client:
//   "VDT1", role (kControl or kInput), interface index.
// kControl: requests and answers in lock-step.
//   request: op (1 byte), arg (1 byte), payload length (2), payload
//   answer:  status (1 byte: 1 done, 0 failed), payload length (2), payload
//   kDescribe   -> VendorID, ProductID (2+2), instance (8), interface count
//                  (1), then per interface: InputReportByteLength (2), name
//                  length (1), name ("mi_02&col01")
//   kAttributes -> VendorID, ProductID, VersionNumber (2+2+2); fails while
//                  the tablet will not tell them
//   kString     arg = index -> UTF-16LE code units
//   kFeature    payload = the report, id first
//   kMemDetect  payload = window (4) -> result (4)
//   kMemRead    payload = address, length, reserved (4+4+4) -> result (4), bytes
//               (length up to kMaxMemoryBytes, for reads and writes)
//   kMemWrite   payload = address, reserved (4+4), bytes -> result (4)
//   kMemErase   payload = first, last (4+4) -> result (4)
// kInput: the emulator sends every input report of the interface as
//   length (2), report bytes (id first)
// and closes the connection when the tablet is unplugged. A client that stays
// connected sees the emulator's end (or death) as the connection's end.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vd {

namespace emu {

inline constexpr char kMagic[4] = {'V', 'D', 'T', '1'};
inline constexpr uint8_t kControl = 0, kInput = 1;
inline constexpr size_t kHelloSize = 6;
inline constexpr size_t kMaxPayload = 0xFFFF;
inline constexpr const char* kSocketSuffix = ".sock";
inline constexpr uint32_t kAnswerTimeoutMs = 2000;
inline constexpr uint32_t kMaxMemoryBytes = 4096;  // per read or write of the settings memory

enum TOp : uint8_t {
  kDescribe = 1,
  kAttributes = 2,
  kString = 3,
  kFeature = 4,
  kMemDetect = 5,
  kMemRead = 6,
  kMemWrite = 7,
  kMemErase = 8,
};

struct TInterface {
  uint16_t InputReportByteLength = 0;
  std::string Name;
};

struct TDescription {
  uint16_t VendorID = 0;
  uint16_t ProductID = 0;
  uint64_t Instance = 0;  // new for each plug-in of each emulator
  std::vector<TInterface> Interfaces;
};

std::vector<uint8_t> EncodeDescription(const TDescription& description);
std::optional<TDescription> DecodeDescription(const std::vector<uint8_t>& payload);

void PutLE32(std::vector<uint8_t>& out, uint32_t value);

// ---- Socket helpers (file descriptors, blocking, EINTR handled).
// A connected socket with the hello sent; -1 when the emulator is not there.
int Connect(const std::string& socketPath, uint8_t role, uint8_t interface);
bool WriteAll(int fd, const uint8_t* data, size_t size);
// Reads exactly size bytes within timeoutMs in total; false on time-out, end or error.
bool ReadExactly(int fd, uint8_t* data, size_t size, uint32_t timeoutMs);

// The control connection's one request; empty when the link failed (the
// emulator went away, or answered out of protocol).
struct TAnswer {
  bool Done = false;
  std::vector<uint8_t> Payload;
};
std::optional<TAnswer> Request(int fd, TOp op, uint8_t arg, const std::vector<uint8_t>& payload);
// The description of the emulator behind a control connection.
std::optional<TDescription> Describe(int fd);

// The emulator sockets in folder, sorted by path.
std::vector<std::string> SocketsIn(const std::string& folder);

}  // namespace emu

}  // namespace vd
