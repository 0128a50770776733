/*
 * Serves the tablet's settings memory from a tablet emulator over a control socket, or else from a
 * shared library opened with dlopen. Each memory call asks the emulator first through
 * CallEmulator, which keeps one connection in control_ under mutex_. If no emulator answers, the
 * library's function runs, and with no library the call returns 0. Arguments go out as 32-bit
 * words built by Words, and the first four reply bytes are the call's result.
 */
#include "backends/linux/LinuxDeviceMemory.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "backends/linux/RuntimeFolder.h"
#include "core/ByteOrder.h"

namespace vd {

namespace {

// The ids an emulator's description must carry for ConnectEmulator to take it as the tablet.
constexpr uint16_t kTabletVendor = 0x08F2, kTabletProduct = 0x6811;

// Packs each word through emu::PutLE32, in the order given, into one payload.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> out;
  for (uint32_t w : words) emu::PutLE32(out, w);
  return out;
}

template <class F>
bool Bind(void* library, const char* name, F& function) {
  // dlsym gives nullptr for a missing symbol, so the result alone tells whether the call was
  // found.
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace

LinuxDeviceMemory::LinuxDeviceMemory(TOptions options) : folder_(std::move(options.EmulatorFolder)) {
  if (folder_.empty()) folder_ = RuntimeSubfolder(kEmulatorFolderName).value_or("");
  std::string library = options.Library;
  // An explicit Library wins; the environment variable is read only when Library is empty.
  if (const char* named = std::getenv(kLibraryVariable); library.empty() && named != nullptr) library = named;
  if (library.empty()) return;
  // RTLD_NOW resolves the library's symbols at load, so an incomplete library fails here rather
  // than at a later call.
  library_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) return;
  // A library without all four calls is no use.
  if (!Bind(library_, "DetectDevice", detect_) || !Bind(library_, "ReadBuffer", read_) ||
      !Bind(library_, "WriteBuffer", write_) || !Bind(library_, "EraseBlock", erase_)) {
    // With library_ back at nullptr every call skips the function pointers, even those Bind
    // already filled.
    dlclose(library_);
    library_ = nullptr;
  }
}

LinuxDeviceMemory::~LinuxDeviceMemory() {
  if (control_ >= 0) close(control_);
  if (library_ != nullptr) dlclose(library_);
}

int LinuxDeviceMemory::ConnectEmulator() {
  if (folder_.empty()) return -1;
  // The first socket whose emulator describes itself with the tablet's ids wins; every other
  // connection is closed.
  for (const std::string& socket : emu::SocketsIn(folder_)) {
    const int fd = emu::Connect(socket, emu::kControl, 0);
    if (fd < 0) continue;
    const auto description = emu::Describe(fd);
    if (description && description->VendorID == kTabletVendor && description->ProductID == kTabletProduct)
      return fd;
    close(fd);
  }
  return -1;
}

std::optional<std::vector<uint8_t>> LinuxDeviceMemory::CallEmulator(emu::TOp op,
                                                                    const std::vector<uint8_t>& payload) {
  std::lock_guard lock(mutex_);
  // A kept connection may belong to an emulator that has gone: one fresh try.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (control_ < 0) control_ = ConnectEmulator();
    if (control_ < 0) return std::nullopt;
    const auto answer = emu::Request(control_, op, 0, payload);
    // Success needs Done and at least the four-byte result word; anything else drops the
    // connection.
    if (answer && answer->Done && answer->Payload.size() >= 4) return std::move(answer->Payload);
    close(control_);
    control_ = -1;
    if (answer) return std::nullopt;  // the emulator refused the call itself
  }
  return std::nullopt;
}

bool LinuxDeviceMemory::HasAccess() {
  if (library_ != nullptr) return true;
  std::lock_guard lock(mutex_);
  // A kept connection may belong to an emulator that has gone: one fresh try.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (control_ < 0) control_ = ConnectEmulator();
    if (control_ < 0) return false;
    if (emu::Describe(control_)) return true;
    close(control_);
    control_ = -1;
  }
  return false;
}

uint32_t LinuxDeviceMemory::DetectDevice(uint32_t window) {
  if (const auto answer = CallEmulator(emu::kMemDetect, Words({window}))) return ReadLE32(answer->data());
  return library_ != nullptr ? detect_(window) : 0;
}

uint32_t LinuxDeviceMemory::ReadBuffer(uint32_t address, uint8_t* buffer, uint32_t length,
                                       uint32_t reserved) {
  // Reads longer than kMaxMemoryBytes never go to the emulator.
  if (length > emu::kMaxMemoryBytes)
    return library_ != nullptr ? read_(address, buffer, length, reserved) : 0;
  if (const auto answer = CallEmulator(emu::kMemRead, Words({address, length, reserved}))) {
    // The reply must hold the result word plus exactly length bytes, e.g. 20 bytes for length 16;
    // any other size returns 0 with no library fallback.
    if (answer->size() != 4 + size_t{length}) return 0;
    std::memcpy(buffer, answer->data() + 4, length);
    return ReadLE32(answer->data());
  }
  return library_ != nullptr ? read_(address, buffer, length, reserved) : 0;
}

uint32_t LinuxDeviceMemory::WriteBuffer(uint32_t address, const uint8_t* buffer, uint32_t length,
                                        uint32_t reserved) {
  if (length <= emu::kMaxMemoryBytes) {
    // The data length is not sent as a word: it follows from the payload's size after the two
    // words.
    std::vector<uint8_t> payload = Words({address, reserved});
    payload.insert(payload.end(), buffer, buffer + length);
    if (const auto answer = CallEmulator(emu::kMemWrite, payload)) return ReadLE32(answer->data());
  }
  return library_ != nullptr ? write_(address, buffer, length, reserved) : 0;
}

uint32_t LinuxDeviceMemory::EraseBlock(uint32_t first, uint32_t last) {
  if (const auto answer = CallEmulator(emu::kMemErase, Words({first, last}))) return ReadLE32(answer->data());
  return library_ != nullptr ? erase_(first, last) : 0;
}

}  // namespace vd
