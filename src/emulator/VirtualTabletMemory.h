#pragma once
// The virtual tablet's settings memory: three 64-byte pages behaving like
// flash (an erase sets every bit, a write can only clear bits), a library
// that reports the tablet ready after a number of DetectDevice calls, and
// faults a test can inject per operation and page, including a power cut in
// the middle of a write sequence. Every call is logged. Thread-safe.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/DeviceMemory.h"

namespace vd {

class TVirtualTabletMemory final : public DeviceMemory {
 public:
  using TPage = std::array<uint8_t, 64>;
  static constexpr uint32_t kPrimary = 8191, kFirstBackup = 8190, kSecondBackup = 8189;
  // The only erase the memory knows: blocks 0..31, the whole settings area.
  static constexpr uint32_t kFirstBlock = 0, kLastBlock = 31;

  enum class TOp : uint8_t { Detect, Read, Write, Erase };
  struct TCall {
    TOp Op;
    uint32_t Address;  // the page; the window handle for Detect; 0 for Erase
    bool Succeeded;    // ready, for Detect
    friend bool operator==(const TCall&, const TCall&) = default;
  };

  // Every page blank (0xFF), ready at the first DetectDevice.
  TVirtualTabletMemory();

  bool HasAccess() override;
  uint32_t DetectDevice(uint32_t window) override;
  uint32_t ReadBuffer(uint32_t address, uint8_t* buffer, uint32_t length, uint32_t reserved) override;
  uint32_t WriteBuffer(uint32_t address, const uint8_t* buffer, uint32_t length, uint32_t reserved) override;
  uint32_t EraseBlock(uint32_t first, uint32_t last) override;

  // Contents, bypassing faults and the log.
  void SetPage(uint32_t address, const TPage& bytes);
  void SetAllPages(const TPage& bytes);
  TPage Page(uint32_t address) const;

  // DetectDevice reports ready from its calls-th call on (1: at once);
  // empty: never.
  void SetReadyAfter(std::optional<unsigned> calls);
  // The raw results the library gives; a test picks values that pass only
  // the right rule (say ready = 0x100, failure = 0x200).
  void SetResults(uint32_t ready, uint32_t success, uint32_t failure);

  // As on a system without the device library: HasAccess is false and every
  // call fails (true at the start).
  void SetAccess(bool access);

  // Faults, in force until ClearFaults.
  void FailRead(uint32_t address);
  void FailWrite(uint32_t address);
  void FailErase();
  // The power goes once `steps` more erases or writes have completed. With
  // tornBytes > 0 it goes during the write after them instead, once that
  // write has programmed its first tornBytes. Unpowered, every call fails.
  void CutPowerAfter(unsigned steps, size_t tornBytes = 0);
  // Power comes with the tablet's attachment; on again, the library counts
  // its DetectDevice calls from zero and a pending cut is forgotten.
  void SetPowered(bool on);
  void ClearFaults();
  bool Powered() const;

  std::vector<TCall> Calls() const;
  void ClearCalls();

 private:
  struct TPowerCut {
    unsigned remaining;
    size_t tornBytes;
  };
  uint32_t Log(TOp op, uint32_t address, bool succeeded, uint32_t result);  // with mutex_ held
  void CountStep();                                                         // with mutex_ held

  mutable std::mutex mutex_;
  std::map<uint32_t, TPage> pages_;
  std::optional<unsigned> readyAfter_ = 1;
  unsigned detectCalls_ = 0;
  uint32_t readyResult_ = 1, successResult_ = 1, failureResult_ = 0;
  std::set<uint32_t> failRead_, failWrite_;
  bool failErase_ = false;
  std::optional<TPowerCut> powerCut_;
  bool powered_ = true;
  bool access_ = true;
  std::vector<TCall> calls_;
};

}  // namespace vd
