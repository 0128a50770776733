#pragma once
// The settings block in the tablet's memory, as the tablet link keeps it:
// three copies (primary, first and second backup) that are read, checked,
// repaired and rewritten together.
//
// Every access starts by waiting for the device library with the main loop
// running (at least one second). A second access asked for meanwhile, from a
// handler run by that loop, is queued and runs right after the current one on
// the same thread: the two never share the block half-way. Requests already
// queued are not queued twice (a queued access reads the link's fields and
// the tablet only when it runs, so one run serves them all).
//
// A load overwrites the link's values with the stored ones. A store asked for
// while a load waits is the user's newer word: the values changed since that
// load began are put back before the queued store runs.

#include <cstdint>
#include <deque>
#include <optional>

#include "core/SettingsBlock.h"
#include "platform/Clock.h"
#include "platform/DeviceMemory.h"
#include "platform/EventLoop.h"

namespace vd {

// What the settings memory needs of the tablet link that owns it.
class TSettingsLink {
 public:
  virtual bool HoldsDevice() const = 0;
  // The window handle the device library is given (0 before there is one).
  virtual uint32_t MemoryWindow() const = 0;
  // KeyUsage, KeyModifiers, PressureTrim and Rotation, as the link holds them.
  virtual TTabletSettings CurrentSettings() const = 0;
  virtual void TakeSettings(const TTabletSettings& settings) = 0;
  // Bytes 0 and 1 of the block just read; they go out with the next settings command.
  virtual void TakeSettingsHeader(uint8_t byte0, uint8_t byte1) = 0;
  virtual void KeepSettings() = 0;
  virtual void SendSettings() = 0;

 protected:
  ~TSettingsLink() = default;
};

enum class TMemoryOutcome : uint8_t {
  NoDevice,     // the link holds no tablet: nothing done
  NoAccess,     // this system has no access to the memory: nothing done, at once
  NotReady,     // the library never reported the memory ready: nothing done
  ReadFailed,   // no usable copy (or its repair could not be written): the link keeps its settings
  Loaded,       // the link took the stored settings and sent them
  Unchanged,    // store: the tablet already held the link's settings; nothing written
  Stored,       // store: erased and all three copies written
  WriteFailed,  // store: the write sequence stopped at a failed step
  Queued,       // another access was waiting; this one runs right after it
};

class TSettingsMemory {
 public:
  static constexpr uint32_t kPrimary = 8191, kFirstBackup = 8190, kSecondBackup = 8189;

  TSettingsMemory(TSettingsLink& link, DeviceMemory& memory, Clock& clock, EventLoop& loop);

  // Reads the stored settings into the link, keeps them and sends them.
  TMemoryOutcome LoadSettings();
  // Sends the link's settings and writes them to every copy when they differ
  // from the stored ones.
  TMemoryOutcome StoreSettings();

  // The block of the last access.
  const TSettingsBlock& SettingsBlock() const { return block_; }

 private:
  enum class TAccess : uint8_t { Load, Store };
  // Erase, then the primary, first and second backup.
  static constexpr int kWriteSteps = 4;

  TMemoryOutcome Request(TAccess access);
  TMemoryOutcome Run(TAccess access);
  TMemoryOutcome Load();
  TMemoryOutcome Store();

  bool WaitForLibrary();
  bool ReadSettingsBlock();
  bool VerifySettingsBlock();
  void RecoverBlankBlock();
  bool RepairSettingsBlock();
  // Returns how many steps succeeded; stops at the first that fails.
  int WriteAllCopies();
  bool ReadCopy(uint32_t address, TSettingsBlock& into);

  TSettingsLink& link_;
  DeviceMemory& memory_;
  Clock& clock_;
  EventLoop& loop_;
  TSettingsBlock block_;
  // The primary's checksum was found wrong during this read.
  bool backupUsed_ = false;
  bool busy_ = false;
  TAccess running_ = TAccess::Load;
  std::deque<TAccess> queued_;
  TTabletSettings loadBase_;                        // the link's values when the running load began
  std::optional<TTabletSettings> askedDuringLoad_;  // the link's values when a store was asked for
};

}  // namespace vd
