/*
 * Emulates flash behind the DeviceMemory calls. Each call locks mutex_, fails unless access_ and
 * powered_ hold and no injected fault matches, and logs itself through Log, which also passes the
 * raw result back. Each completed write or erase goes through CountStep, which runs down an armed
 * power cut. When the cut reaches 0 it either powers off at once or stays in place so the next
 * write is torn.
 */
#include "emulator/VirtualTabletMemory.h"

#include <algorithm>

namespace vd {

namespace {
constexpr uint8_t kErased = 0xFF;
// What a failed read leaves in the caller's buffer: zeros sum to a "valid"
// checksum of 0, so a caller that ignored the failure would be caught.
constexpr uint8_t kFailedReadFill = 0x00;
}  // namespace

TVirtualTabletMemory::TVirtualTabletMemory() {
  TPage blank;
  blank.fill(kErased);
  // Only these three addresses exist; a read or write anywhere else fails unless SetPage adds that
  // page.
  for (uint32_t address : {kSecondBackup, kFirstBackup, kPrimary}) pages_[address] = blank;
}

// Returns result unchanged so each operation can log and return in one statement.
uint32_t TVirtualTabletMemory::Log(TOp op, uint32_t address, bool succeeded, uint32_t result) {
  calls_.push_back({op, address, succeeded});
  return result;
}

void TVirtualTabletMemory::CountStep() {
  if (!powerCut_ || powerCut_->remaining == 0) return;
  // With no torn bytes, the power goes as the last step completes. With torn bytes, the cut stays
  // at 0: after CutPowerAfter(2, 10), two writes complete and the third programs 10 bytes and then
  // fails.
  if (--powerCut_->remaining == 0 && powerCut_->tornBytes == 0) {
    powered_ = false;
    powerCut_.reset();
  }
}

bool TVirtualTabletMemory::HasAccess() {
  std::lock_guard lock(mutex_);
  return access_;
}

void TVirtualTabletMemory::SetAccess(bool access) {
  std::lock_guard lock(mutex_);
  access_ = access;
}

uint32_t TVirtualTabletMemory::DetectDevice(uint32_t window) {
  std::lock_guard lock(mutex_);
  // detectCalls_ counts only calls made with access, power and readyAfter_ set; with 3, the third
  // such call and each later one report ready. A not-ready answer is 0, not failureResult_.
  const bool ready = access_ && powered_ && readyAfter_ && ++detectCalls_ >= *readyAfter_;
  return Log(TOp::Detect, window, ready, ready ? readyResult_ : 0);
}

uint32_t TVirtualTabletMemory::ReadBuffer(uint32_t address, uint8_t* buffer, uint32_t length, uint32_t) {
  std::lock_guard lock(mutex_);
  const auto page = pages_.find(address);
  // The length must be exactly 64.
  const bool ok = access_ && powered_ && page != pages_.end() && length == page->second.size() &&
                  !failRead_.count(address);
  if (ok) {
    std::copy(page->second.begin(), page->second.end(), buffer);
  } else {
    std::fill_n(buffer, std::min<size_t>(length, TPage{}.size()), kFailedReadFill);
  }
  return Log(TOp::Read, address, ok, ok ? successResult_ : failureResult_);
}

uint32_t TVirtualTabletMemory::WriteBuffer(uint32_t address, const uint8_t* buffer, uint32_t length,
                                           uint32_t) {
  std::lock_guard lock(mutex_);
  const auto page = pages_.find(address);
  bool ok = access_ && powered_ && page != pages_.end() && length == page->second.size() &&
            !failWrite_.count(address);
  if (ok) {
    size_t programmed = page->second.size();
    if (powerCut_ && powerCut_->remaining == 0) {  // the power goes during this write
      programmed = powerCut_->tornBytes;
      powered_ = false;
      powerCut_.reset();
      ok = false;
    }
    // Programming flash clears bits only: an unerased page ends up as old AND new.
    for (size_t i = 0; i < programmed; ++i) page->second[i] &= buffer[i];
    // A torn write counts no step, because the power is already gone.
    if (ok) CountStep();
  }
  return Log(TOp::Write, address, ok, ok ? successResult_ : failureResult_);
}

uint32_t TVirtualTabletMemory::EraseBlock(uint32_t first, uint32_t last) {
  std::lock_guard lock(mutex_);
  // Any range other than 0..31 fails.
  bool ok = access_ && powered_ && first == kFirstBlock && last == kLastBlock && !failErase_;
  // An erase also fails when a torn-write cut is due: erase does not tear, so nothing is erased.
  if (ok && powerCut_ && powerCut_->remaining == 0) {  // a torn write was due; the power goes first
    powered_ = false;
    powerCut_.reset();
    ok = false;
  }
  if (ok) {
    // Erasing resets every known page, including pages added by SetPage.
    for (auto& [address, page] : pages_) page.fill(kErased);
    CountStep();
  }
  return Log(TOp::Erase, 0, ok, ok ? successResult_ : failureResult_);
}

void TVirtualTabletMemory::SetPage(uint32_t address, const TPage& bytes) {
  std::lock_guard lock(mutex_);
  pages_[address] = bytes;
}

void TVirtualTabletMemory::SetAllPages(const TPage& bytes) {
  std::lock_guard lock(mutex_);
  for (auto& [address, page] : pages_) page = bytes;
}

TVirtualTabletMemory::TPage TVirtualTabletMemory::Page(uint32_t address) const {
  std::lock_guard lock(mutex_);
  const auto page = pages_.find(address);
  // An unknown address reads back as all zeros.
  return page == pages_.end() ? TPage{} : page->second;
}

void TVirtualTabletMemory::SetReadyAfter(std::optional<unsigned> calls) {
  std::lock_guard lock(mutex_);
  readyAfter_ = calls;
  detectCalls_ = 0;
}

void TVirtualTabletMemory::SetResults(uint32_t ready, uint32_t success, uint32_t failure) {
  std::lock_guard lock(mutex_);
  readyResult_ = ready;
  successResult_ = success;
  failureResult_ = failure;
}

void TVirtualTabletMemory::FailRead(uint32_t address) {
  std::lock_guard lock(mutex_);
  failRead_.insert(address);
}

void TVirtualTabletMemory::FailWrite(uint32_t address) {
  std::lock_guard lock(mutex_);
  failWrite_.insert(address);
}

void TVirtualTabletMemory::FailErase() {
  std::lock_guard lock(mutex_);
  failErase_ = true;
}

void TVirtualTabletMemory::CutPowerAfter(unsigned steps, size_t tornBytes) {
  std::lock_guard lock(mutex_);
  if (steps == 0 && tornBytes == 0) {
    powered_ = false;
    return;
  }
  // tornBytes is capped at 64; with steps 0 and tornBytes above 0, the very next write is torn.
  powerCut_ = TPowerCut{steps, std::min(tornBytes, TPage{}.size())};
}

void TVirtualTabletMemory::SetPowered(bool on) {
  std::lock_guard lock(mutex_);
  // Only a real change of power resets the cut and the DetectDevice count.
  if (powered_ == on) return;
  powered_ = on;
  powerCut_.reset();
  detectCalls_ = 0;
}

void TVirtualTabletMemory::ClearFaults() {
  // Power, access, results and the ready count stay as they are.
  std::lock_guard lock(mutex_);
  failRead_.clear();
  failWrite_.clear();
  failErase_ = false;
  powerCut_.reset();
}

bool TVirtualTabletMemory::Powered() const {
  std::lock_guard lock(mutex_);
  return powered_;
}

std::vector<TVirtualTabletMemory::TCall> TVirtualTabletMemory::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void TVirtualTabletMemory::ClearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

}  // namespace vd
