/*
 * Client side of the emulator wire protocol: encoding and decoding the describe payload,
 * connecting with the hello, and lock-step requests on a control connection. Request sends op,
 * arg, a 16-bit length and the payload whole with WriteAll. It then reads the 3-byte answer head
 * and its payload with ReadExactly, each within kAnswerTimeoutMs. Describe runs DecodeDescription
 * on a kDescribe answer, and SocketsIn finds candidate sockets by suffix and file type.
 */
#include "backends/linux/EmulatorProtocol.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/ByteOrder.h"

namespace vd::emu {

namespace {

void PutLE16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

uint32_t ElapsedMs(std::chrono::steady_clock::time_point since) {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
          .count());
}

}  // namespace

void PutLE32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> EncodeDescription(const TDescription& d) {
  std::vector<uint8_t> out;
  PutLE16(out, d.VendorID);
  PutLE16(out, d.ProductID);
  // The 64-bit instance goes out as low word then high word, which is how DecodeDescription reads
  // offsets 4 and 8.
  PutLE32(out, static_cast<uint32_t>(d.Instance));
  PutLE32(out, static_cast<uint32_t>(d.Instance >> 32));
  out.push_back(static_cast<uint8_t>(d.Interfaces.size()));
  for (const TInterface& i : d.Interfaces) {
    PutLE16(out, i.InputReportByteLength);
    out.push_back(static_cast<uint8_t>(i.Name.size()));
    out.insert(out.end(), i.Name.begin(), i.Name.end());
  }
  return out;
}

std::optional<TDescription> DecodeDescription(const std::vector<uint8_t>& p) {
  // The fixed head is 2+2+8+1 = 13 bytes, and each interface adds 3 bytes plus its name. Example:
  // one interface named "mi_00" makes a 13+3+5 = 21-byte payload.
  constexpr size_t kHead = 2 + 2 + 8 + 1;
  if (p.size() < kHead) return std::nullopt;
  TDescription d;
  d.VendorID = ReadLE16(&p[0]);
  d.ProductID = ReadLE16(&p[2]);
  d.Instance = ReadLE32(&p[4]) | (uint64_t{ReadLE32(&p[8])} << 32);
  const size_t count = p[12];
  size_t pos = kHead;
  for (size_t i = 0; i < count; ++i) {
    // Subtracting pos from the size keeps each check free of wrap-around, since pos never passes
    // p.size().
    if (p.size() - pos < 3) return std::nullopt;
    TInterface item;
    item.InputReportByteLength = ReadLE16(&p[pos]);
    const size_t nameLength = p[pos + 2];
    pos += 3;
    if (p.size() - pos < nameLength) return std::nullopt;
    item.Name.assign(reinterpret_cast<const char*>(&p[pos]), nameLength);
    pos += nameLength;
    d.Interfaces.push_back(std::move(item));
  }
  // Bytes left after the last interface reject the whole payload.
  if (pos != p.size()) return std::nullopt;
  return d;
}

int Connect(const std::string& socketPath, uint8_t role, uint8_t interface) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path and its terminating zero must both fit in sun_path; a longer path fails instead of
  // being cut.
  if (socketPath.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int rc;
  do {
    rc = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (rc != 0 && errno == EINTR);
  const uint8_t hello[kHelloSize] = {
      uint8_t(kMagic[0]), uint8_t(kMagic[1]), uint8_t(kMagic[2]), uint8_t(kMagic[3]), role, interface};
  if (rc != 0 || !WriteAll(fd, hello, sizeof hello)) {
    close(fd);
    return -1;
  }
  return fd;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. A send of zero
    // bytes also counts as failure.
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadExactly(int fd, uint8_t* data, size_t size, uint32_t timeoutMs) {
  const auto start = std::chrono::steady_clock::now();
  while (size > 0) {
    // One budget covers the whole read, and each poll waits only for what is left. Example:
    // timeout 2000 with 1500 elapsed polls for 500.
    const uint32_t elapsed = ElapsedMs(start);
    if (elapsed >= timeoutMs) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(timeoutMs - elapsed));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = recv(fd, data, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::optional<TAnswer> Request(int fd, TOp op, uint8_t arg, const std::vector<uint8_t>& payload) {
  if (payload.size() > kMaxPayload) return std::nullopt;
  std::vector<uint8_t> request{op, arg};
  PutLE16(request, static_cast<uint16_t>(payload.size()));
  request.insert(request.end(), payload.begin(), payload.end());
  if (!WriteAll(fd, request.data(), request.size())) return std::nullopt;
  uint8_t head[3];
  // A short head or a status above 1 is outside the protocol and counts as a broken link.
  if (!ReadExactly(fd, head, sizeof head, kAnswerTimeoutMs) || head[0] > 1) return std::nullopt;
  TAnswer answer;
  answer.Done = head[0] == 1;
  // A zero length makes ReadExactly return at once, giving an empty payload.
  answer.Payload.resize(ReadLE16(&head[1]));
  if (!ReadExactly(fd, answer.Payload.data(), answer.Payload.size(), kAnswerTimeoutMs)) return std::nullopt;
  return answer;
}

std::optional<TDescription> Describe(int fd) {
  const auto answer = Request(fd, kDescribe, 0, {});
  if (!answer || !answer->Done) return std::nullopt;
  return DecodeDescription(answer->Payload);
}

std::vector<std::string> SocketsIn(const std::string& folder) {
  std::vector<std::string> sockets;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // A folder that cannot be opened gives an empty list, since the iterator built with error then
    // starts at its end.
    if (entry.path().extension() == kSocketSuffix && entry.is_socket(error)) sockets.push_back(entry.path());
  }
  // Sorting gives listings and rescans a fixed order.
  std::sort(sockets.begin(), sockets.end());
  return sockets;
}

}  // namespace vd::emu
