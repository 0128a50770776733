/*
 * Carries out loads and stores of the settings block one at a time, reading, checking and
 * rewriting the three copies through DeviceMemory. Request runs one access and then drains the
 * queue; Run merges values changed during a load into a later store; Load and Store then share the
 * wait, read and repair path. Reading takes the primary and falls back to the backups, and repair
 * always rewrites every copy. block_ is shared by all steps and is overwritten in place by each
 * read, recovery and repair.
 */
#include "device/SettingsMemory.h"

#include <algorithm>

namespace vd {

namespace {
constexpr uint32_t kPollMs = 1000;      // one DetectDevice call per pumped second
constexpr uint32_t kGiveUpMs = 10000;   // gives up once more than this has passed
constexpr uint32_t kStepPauseMs = 100;  // between copies and after each write step
constexpr uint32_t kBlockBytes = TSettingsBlock::kSize;
constexpr uint32_t kEraseFirst = 0, kEraseLast = 31;  // the blocks holding every copy
constexpr int kPrimaryWritten = 2;                    // steps: erase, primary
// Bytes 0..5 of a block whose header was out of range; bytes 6..61 become 0xFF.
constexpr uint8_t kDefaultHead[] = {6, 14, 29, 1, 0, 0};
}  // namespace

TSettingsMemory::TSettingsMemory(TSettingsLink& link, DeviceMemory& memory, Clock& clock, EventLoop& loop)
    : link_(link), memory_(memory), clock_(clock), loop_(loop) {}

TMemoryOutcome TSettingsMemory::LoadSettings() { return Request(TAccess::Load); }

TMemoryOutcome TSettingsMemory::StoreSettings() { return Request(TAccess::Store); }

TMemoryOutcome TSettingsMemory::Request(TAccess access) {
  if (busy_) {
    // Snapshot of the link's values when a store is asked for during a load, so Run can tell which
    // values the user changed.
    if (access == TAccess::Store && running_ == TAccess::Load) askedDuringLoad_ = link_.CurrentSettings();
    if (std::find(queued_.begin(), queued_.end(), access) == queued_.end()) queued_.push_back(access);
    return TMemoryOutcome::Queued;
  }
  busy_ = true;
  const TMemoryOutcome outcome = Run(access);
  // Queued accesses run in order on this stack and their outcomes are dropped. Any access queued
  // by the loop during these runs is drained too, because busy_ is still set.
  while (!queued_.empty()) {
    const TAccess next = queued_.front();
    queued_.pop_front();
    Run(next);
  }
  busy_ = false;
  return outcome;
}

TMemoryOutcome TSettingsMemory::Run(TAccess access) {
  running_ = access;
  if (access == TAccess::Load) {
    loadBase_ = link_.CurrentSettings();
    return Load();
  }
  if (askedDuringLoad_) {
    // Per value: the user's if it changed while the load waited, else the link's now.
    const TTabletSettings& base = loadBase_;
    const TTabletSettings& asked = *askedDuringLoad_;
    const TTabletSettings now = link_.CurrentSettings();
    // Example: the load began with KeyUsage 29 and the user picked 4 while it waited, so asked is
    // 4. The load then set 10. The result is 4. Had asked stayed 29, the loaded 10 would be kept.
    const auto pick = [](auto baseValue, auto askedValue, auto nowValue) {
      return askedValue != baseValue ? askedValue : nowValue;
    };
    link_.TakeSettings({pick(base.KeyUsage, asked.KeyUsage, now.KeyUsage),
                        pick(base.KeyModifiers, asked.KeyModifiers, now.KeyModifiers),
                        pick(base.PressureTrim, asked.PressureTrim, now.PressureTrim),
                        pick(base.Rotation, asked.Rotation, now.Rotation)});
    askedDuringLoad_.reset();
  }
  return Store();
}

TMemoryOutcome TSettingsMemory::Load() {
  if (!link_.HoldsDevice()) return TMemoryOutcome::NoDevice;
  if (!memory_.HasAccess()) return TMemoryOutcome::NoAccess;
  if (!WaitForLibrary()) return TMemoryOutcome::NotReady;
  if (!ReadSettingsBlock()) return TMemoryOutcome::ReadFailed;
  // The header goes to the link before SendSettings, so the command sent next carries it.
  link_.TakeSettingsHeader(block_.Bytes[0], block_.Bytes[1]);
  link_.TakeSettings(block_.Settings());
  link_.KeepSettings();
  link_.SendSettings();
  return TMemoryOutcome::Loaded;
}

TMemoryOutcome TSettingsMemory::Store() {
  if (!link_.HoldsDevice()) return TMemoryOutcome::NoDevice;
  if (!memory_.HasAccess()) return TMemoryOutcome::NoAccess;
  if (!WaitForLibrary()) return TMemoryOutcome::NotReady;
  if (!ReadSettingsBlock()) return TMemoryOutcome::ReadFailed;
  link_.TakeSettingsHeader(block_.Bytes[0], block_.Bytes[1]);
  // The settings are sent and kept even when the stored copy already matched.
  const bool changed = block_.PutSettings(link_.CurrentSettings());
  link_.SendSettings();
  link_.KeepSettings();
  if (!changed) return TMemoryOutcome::Unchanged;
  block_.WriteChecksum();
  return WriteAllCopies() == kWriteSteps ? TMemoryOutcome::Stored : TMemoryOutcome::WriteFailed;
}

bool TSettingsMemory::WaitForLibrary() {
  const uint32_t start = clock_.GetTickCount();
  uint32_t deadline = start + kPollMs;
  for (;;) {
    // The library is checked before the pump, so a ready result still waits out the round. It is
    // only trusted if the total time is within the limit.
    const bool ready = memory_.DetectDevice(link_.MemoryWindow()) != 0;
    // Even a library that is ready at once is given the full second.
    loop_.RunUntil(deadline);
    deadline += kPollMs;
    // Unsigned subtraction keeps the elapsed time right across a tick wraparound.
    if (clock_.GetTickCount() - start > kGiveUpMs) return false;
    if (ready) return true;
  }
}

bool TSettingsMemory::ReadCopy(uint32_t address, TSettingsBlock& into) {
  return MemoryCallSucceeded(memory_.ReadBuffer(address, into.Bytes.data(), kBlockBytes, 0));
}

bool TSettingsMemory::ReadSettingsBlock() {
  // The backups are tried only when a read call itself fails, with a pause before each.
  bool read = ReadCopy(kPrimary, block_);
  for (uint32_t backup : {kFirstBackup, kSecondBackup}) {
    if (read) break;
    clock_.Sleep(kStepPauseMs);
    read = ReadCopy(backup, block_);
  }
  if (!read) return false;
  // A blank checksum skips verification. Recovery may swap in a backup, and repair then rewrites
  // every copy.
  if (block_.ChecksumBlank()) {
    RecoverBlankBlock();
    return RepairSettingsBlock();
  }
  bool ok = VerifySettingsBlock();
  // The primary's checksum was wrong, so whatever block Verify left is rewritten to all copies.
  // The repair's result decides the outcome.
  if (backupUsed_) ok = RepairSettingsBlock();
  backupUsed_ = false;
  return ok;
}

bool TSettingsMemory::VerifySettingsBlock() {
  if (block_.ChecksumValid()) return true;
  backupUsed_ = true;
  TSettingsBlock scratch;
  for (uint32_t backup : {kFirstBackup, kSecondBackup}) {
    // A failed backup read ends the search without trying the second backup.
    if (!ReadCopy(backup, scratch)) return false;
    if (scratch.ChecksumValid()) {
      block_ = scratch;
      return true;
    }
  }
  return false;
}

// The primary carries no checksum: it may be a copy whose write was cut
// short. Both backups agreeing on something that is neither the primary nor
// an erased page is taken instead.
void TSettingsMemory::RecoverBlankBlock() {
  const unsigned primarySum = block_.SumAll();
  TSettingsBlock first, second;
  if (!ReadCopy(kFirstBackup, first)) return;
  const unsigned firstSum = first.SumAll();
  // A first backup with the primary's sum is taken as the same content, and the primary stays.
  if (firstSum == primarySum) return;
  if (!ReadCopy(kSecondBackup, second)) return;
  const unsigned secondSum = second.SumAll();
  if (secondSum != primarySum && firstSum == secondSum && firstSum != TSettingsBlock::kErasedSum)
    block_ = first;
}

bool TSettingsMemory::RepairSettingsBlock() {
  auto& bytes = block_.Bytes;
  if (!block_.HeaderValid()) {
    std::fill(bytes.begin() + TSettingsBlock::Rotation, bytes.begin() + TSettingsBlock::kChecksummed, 0xFF);
    std::copy(std::begin(kDefaultHead), std::end(kDefaultHead), bytes.begin());
  }
  // A valid header whose two leading bytes are erased gets only those two bytes defaulted.
  if (bytes[0] == 0xFF && bytes[1] == 0xFF) {
    bytes[0] = kDefaultHead[0];
    bytes[1] = kDefaultHead[1];
  }
  block_.WriteChecksum();
  // Erase and primary written: a failed backup write does not fail the repair.
  return WriteAllCopies() >= kPrimaryWritten;
}

int TSettingsMemory::WriteAllCopies() {
  int done = 0;
  const auto step = [&](uint32_t result) {
    clock_.Sleep(kStepPauseMs);
    if (!MemoryCallSucceeded(result)) return false;
    ++done;
    return true;
  };
  // If the erase fails, this returns 0 and no copy is written.
  if (!step(memory_.EraseBlock(kEraseFirst, kEraseLast))) return done;
  // Every step pauses 100 ms, even a failed one. The count tells the callers how far the sequence
  // got.
  for (uint32_t address : {kPrimary, kFirstBackup, kSecondBackup}) {
    if (!step(memory_.WriteBuffer(address, block_.Bytes.data(), kBlockBytes, 0))) break;
  }
  return done;
}

}  // namespace vd
