/*
 * Turns the sockets of an emulator folder into listed HID interfaces and opens each as a handle
 * speaking the emulator protocol. ListEmulators connects briefly to each socket, reads its
 * description and builds one entry per interface with a Windows-form path. OpenEmulator reconnects
 * and checks that the instance still matches. The handle serializes control requests under a
 * mutex, closes the control link for good once a request breaks, and opens a separate input
 * connection on the first Read.
 */
#include "backends/linux/EmulatorHid.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "backends/linux/CancelEvent.h"
#include "backends/linux/EmulatorProtocol.h"
#include "backends/linux/HidPath.h"
#include "core/ByteOrder.h"

namespace vd {

namespace {

// Names from an emulator go into a path: letters, digits, '&', '_' and '-' only.
bool SafePiece(const std::string& piece) {
  return std::all_of(piece.begin(), piece.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '&' ||
           c == '_' || c == '-';
  });
}

class EmulatorHandle final : public THidHandle {
 public:
  EmulatorHandle(const TEmulatorInterface& interface, HidBus::Access access, int control)
      : interface_(interface), access_(access), control_(control) {}
  ~EmulatorHandle() override {
    for (int fd : {control_, input_})
      if (fd >= 0) close(fd);
  }

  std::optional<THidAttributes> Attributes() override {
    const auto answer = Call(emu::kAttributes, 0, {});
    // Exactly 6 bytes hold three little-endian 16-bit values: vendor, product, version.
    if (!answer || answer->size() != 6) return std::nullopt;
    return THidAttributes{ReadLE16(&(*answer)[0]), ReadLE16(&(*answer)[2]), ReadLE16(&(*answer)[4])};
  }

  std::optional<uint16_t> InputReportByteLength() override {
    std::lock_guard lock(mutex_);
    if (control_ < 0) return std::nullopt;
    const auto description = emu::Describe(control_);
    // A different instance means another plug-in now answers behind the same socket, so the handle
    // counts as broken just as on a lost link.
    if (!description || description->Instance != interface_.Instance ||
        interface_.Interface >= description->Interfaces.size())
      return Broken();
    return description->Interfaces[interface_.Interface].InputReportByteLength;
  }

  std::optional<std::u16string> IndexedString(uint8_t index, size_t maxUnits) override {
    const auto answer = Call(emu::kString, index, {});
    if (!answer) return std::nullopt;
    std::u16string text;
    // Takes UTF-16LE units two bytes at a time; a trailing odd byte is dropped and at most
    // maxUnits are kept. Example: 5 bytes with maxUnits 10 give 2 units.
    for (size_t i = 0; i + 1 < answer->size() && text.size() < maxUnits; i += 2)
      text.push_back(static_cast<char16_t>(ReadLE16(&(*answer)[i])));
    return text;
  }

  bool SetFeature(const uint8_t* data, size_t length) override {
    if (access_ != HidBus::Access::ReadWrite) return false;
    return Call(emu::kFeature, 0, std::vector<uint8_t>(data, data + length)).has_value();
  }

  ReadResult Read(uint8_t* buffer, size_t length, uint32_t timeoutMs, size_t& count) override {
    count = 0;
    if (access_ != HidBus::Access::ReadWrite) return ReadResult::Failed;
    if (input_ == -1) {
      input_ = emu::Connect(interface_.Socket, emu::kInput, interface_.Interface);
      if (input_ < 0) return ReadResult::Failed;
    }
    // Only an empty result from WaitReadable lets a frame be read here.
    if (const auto end = cancel_.WaitReadable(input_, timeoutMs))
      return *end;  // Failed: the emulator has gone
    // A frame is written whole: once its first byte is here the rest follows at once.
    uint8_t head[2];
    if (!emu::ReadExactly(input_, head, sizeof head, emu::kAnswerTimeoutMs)) return ReadResult::Failed;
    uint8_t report[emu::kMaxPayload];
    // The 2-byte head caps size at 0xFFFF, which is kMaxPayload, so report always fits. The whole
    // frame is consumed to keep the stream on frame bounds, but only min(length, size) bytes reach
    // the caller.
    const size_t size = ReadLE16(head);
    if (!emu::ReadExactly(input_, report, size, emu::kAnswerTimeoutMs)) return ReadResult::Failed;
    count = std::min(length, size);
    std::copy_n(report, count, buffer);
    return ReadResult::Report;
  }

  void CancelRead() override { cancel_.Signal(); }
  bool Cancellable() const { return cancel_.Valid(); }

 private:
  // The answer of a done request; empty when it failed. A broken link stays broken.
  std::optional<std::vector<uint8_t>> Call(emu::TOp op, uint8_t arg, const std::vector<uint8_t>& payload) {
    std::lock_guard lock(mutex_);
    if (control_ < 0) return std::nullopt;
    auto answer = emu::Request(control_, op, arg, payload);
    if (!answer) return Broken();
    // A failed status leaves the link usable; only an empty Request result, a transport or
    // protocol failure, breaks it.
    if (!answer->Done) return std::nullopt;
    return std::move(answer->Payload);
  }

  // Returning nullopt_t lets callers return Broken() from functions of any optional type.
  std::nullopt_t Broken() {  // with mutex_ held
    close(control_);
    control_ = -1;
    return std::nullopt;
  }

  const TEmulatorInterface interface_;
  const HidBus::Access access_;
  std::mutex mutex_;  // the control connection, one request at a time
  int control_;       // -1 once the emulator has gone
  int input_ = -1;    // the read thread's own connection, opened by the first Read
  TCancelEvent cancel_;
};

}  // namespace

std::vector<TEmulatorInterface> ListEmulators(const std::string& folder) {
  std::vector<TEmulatorInterface> list;
  for (const std::string& socket : emu::SocketsIn(folder)) {
    const int fd = emu::Connect(socket, emu::kControl, 0);
    if (fd < 0) continue;
    const auto description = emu::Describe(fd);
    close(fd);
    if (!description) continue;
    // stem drops the .sock suffix. Names that fail SafePiece are skipped, as are such interface
    // names below.
    const std::string name = std::filesystem::path(socket).stem();
    if (!SafePiece(name)) continue;
    // At most 256 interfaces, so the index fits the uint8_t Interface field and the low byte of
    // DeviceInstance.
    for (size_t i = 0; i < description->Interfaces.size() && i < 0x100; ++i) {
      const std::string& piece = description->Interfaces[i].Name;
      if (!SafePiece(piece)) continue;
      char instance[24];
      // The instance in hex keeps the paths of successive plug-ins of one emulator apart. Example:
      // instance 0x2a appends "&2a".
      std::snprintf(instance, sizeof instance, "&%llx",
                    static_cast<unsigned long long>(description->Instance));
      TEmulatorInterface item;
      item.Info.Path =
          HidPath(description->VendorID, description->ProductID, piece, "emu&" + name + instance);
      // Instance shifted left 8 bits with the interface index below it: instance 3, interface 1
      // gives 0x301.
      item.Info.DeviceInstance = (description->Instance << 8) | i;
      item.Socket = socket;
      item.Interface = static_cast<uint8_t>(i);
      item.Instance = description->Instance;
      list.push_back(std::move(item));
    }
  }
  return list;
}

std::unique_ptr<THidHandle> OpenEmulator(const TEmulatorInterface& interface, HidBus::Access access) {
  const int control = emu::Connect(interface.Socket, emu::kControl, interface.Interface);
  if (control < 0) return nullptr;
  const auto description = emu::Describe(control);
  if (!description || description->Instance != interface.Instance) {
    close(control);
    return nullptr;
  }
  auto handle = std::make_unique<EmulatorHandle>(interface, access, control);
  // Without a usable cancel event a Read could not be interrupted, so no handle is returned;
  // destroying it closes control.
  if (!handle->Cancellable()) return nullptr;
  return handle;
}

}  // namespace vd
