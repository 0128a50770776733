#include "pen/MapFile.h"

#include <algorithm>
#include <cstring>

#include "core/ByteOrder.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Shell.h"
#include "platform/System.h"

namespace vd {
namespace {

using namespace pen;

size_t SlotOffset(uint32_t index) { return kRingOffset + index * kSlotSize; }
size_t RowOffset(int32_t index) { return kTableOffset + static_cast<size_t>(index) * kRowSize; }

// Clients may write the block; an index out of the ring starts it over.
uint32_t RingIndex(const uint8_t* field) {
  const uint32_t i = ReadLE32(field);
  return i < kRingSlots ? i : 0;
}

}  // namespace

TMapFile::TMapFile(const TPlatform& platform)
    : desktop_(*platform.desktop),
      clock_(*platform.clock),
      input_(*platform.input),
      shell_(*platform.shell),
      oldSystem_(platform.system->MajorVersion() < 6),
      idleTimer_(*platform.loop, kIdleMs) {
  // Raising the process's privileges to reach other processes' windows is a
  // Windows matter of the desktop back end; the exchange needs nothing more.
  PenClientActive = oldSystem_;
  idleTimer_.OnTimer = [this] { OnIdleTimer(); };
  dataMessage_ = desktop_.RegisterWindowMessageA(kDataMessageName);
  flagMessage_ = desktop_.RegisterWindowMessageA(kFlagMessageName);
  if (platform.sharedMemory != nullptr) {
    bool existed = false;
    view_ = platform.sharedMemory->Open(kBlockName, kBlockSize, existed);
    if (view_ != nullptr && view_->Size() >= kBlockSize) {
      if (existed) {
        LoadClientTable();
      } else {
        std::lock_guard lock(blockLock_);
        ClearBlockLocked();
      }
    } else {
      view_.reset();
    }
  }
  frequency_ = clock_.QueryPerformanceFrequency();
}

TMapFile::~TMapFile() {
  idleTimer_.SetEnabled(false);
  SaveClientTable();
}

void TMapFile::Notify(WindowHandle window, uint32_t wParam, uint32_t lParam) {
  if (window != 0 && dataMessage_ != 0) desktop_.SendNotifyMessageA(window, dataMessage_, wParam, lParam);
}

void TMapFile::ClearBlockLocked() {
  if (view_ == nullptr) return;
  const std::array<uint8_t, kBlockSize> zeros{};
  view_->Write(0, zeros.data(), zeros.size());
}

void TMapFile::WriteFieldLocked(size_t offset, uint32_t value) {
  if (view_ == nullptr) return;
  uint8_t bytes[4];
  WriteLE32(bytes, value);
  view_->Write(offset, bytes, sizeof bytes);
}

void TMapFile::ResetRingLocked(ProcessId process) {
  if (view_ == nullptr) return;
  // Target process, head and write index lie side by side.
  static_assert(kHeadOffset == kTargetProcessOffset + 4 && kWriteIndexOffset == kHeadOffset + 4);
  uint8_t fields[12] = {};
  WriteLE32(fields, process);
  view_->Write(kTargetProcessOffset, fields, sizeof fields);
}

void TMapFile::WritePenData(const uint8_t* packet) {
  TPacket p;
  std::memcpy(p.data(), packet, p.size());
  const uint8_t status = p[0];
  const bool pressStarts = (status & 0xCF) > kStatusInRange && (lastStatus_ & 0xCF) == kStatusInRange;
  if (pressStarts) RetargetOnPress(status);
  lastStatus_ = status;
  MapToDesktop(p);
  uint32_t sequence = 0;
  WindowHandle notify = 0;
  {
    std::lock_guard lock(blockLock_);
    // Under the lock, so that a timer tick being handled on the main thread
    // sees this packet (see OnIdleTimer).
    lastWriteTick_ = clock_.GetTickCount();
    idleTimer_.Restart();
    notify = PushPacketLocked(p, sequence);
  }
  Notify(notify, sequence, kNewPacket);
}

void TMapFile::RetargetOnPress(uint8_t status) {
  int32_t x = 0, y = 0;
  desktop_.GetCursorPos(x, y);
  const WindowHandle window = desktop_.WindowFromPoint(x, y);
  if (window == lastWindow_) return;
  lastWindow_ = window;
  const ProcessId process = desktop_.GetWindowThreadProcessId(window);
  if (process == targetProcess_) return;
  targetProcess_ = process;
  {
    std::lock_guard lock(blockLock_);
    ResetRingLocked(process);
  }
  previousTarget_ = targetWindow_;
  const WindowHandle target = FindClientWindow(process);
  targetWindow_ = target;
  if (target != 0 && oldSystem_) {
    bool flagged = false;
    {
      std::lock_guard lock(tableLock_);
      const int32_t i = IndexOfClientLocked(target);
      flagged = i >= 0 && clients_[static_cast<size_t>(i)].Flag != 0;
    }
    if (flagged) {
      // Older systems lose the press that started over a flagged client; repeat it.
      uint32_t flags = 0;
      if ((status & 0xC1) == 0xC1) flags |= InputFlags::LeftDown;
      if ((status & 0xC2) == 0xC2) flags |= InputFlags::RightDown;
      if ((status & 0xC4) == 0xC4) flags |= InputFlags::MiddleDown;
      input_.mouse_event(flags, 0, 0, 0, 0);
    }
  }
  Notify(previousTarget_, 0, 0);
}

void TMapFile::MapToDesktop(TPacket& p) {
  if (MapIndex == 0 || desktop_.MonitorCount() <= 1) return;
  const TMapRect r = MapRect();
  const uint32_t x = ReadLE16(p.data() + kSlotX), y = ReadLE16(p.data() + kSlotY);
  WriteLE16(p.data() + kSlotX, static_cast<uint16_t>(((x * r.Width) >> 12) + r.Left));
  WriteLE16(p.data() + kSlotY, static_cast<uint16_t>(((y * r.Height) >> 12) + r.Top));
}

WindowHandle TMapFile::PushPacketLocked(const TPacket& packet, uint32_t& sequence) {
  lastPacket_ = packet;
  if (view_ == nullptr) return 0;
  uint8_t indices[8];  // head, then write index
  view_->Read(kHeadOffset, indices, sizeof indices);
  uint32_t h = RingIndex(indices);
  uint32_t w = RingIndex(indices + 4);
  // Byte 7 of the slot is not written.
  view_->Write(SlotOffset(w), packet.data(), packet.size());
  uint8_t stamp[8];
  WriteLE32(stamp, static_cast<uint32_t>(TimeStampMs()));
  WriteLE32(stamp + 4, sequence_);
  view_->Write(SlotOffset(w) + kSlotTime, stamp, sizeof stamp);
  w = (w + 1) % kRingSlots;
  WriteFieldLocked(kWriteIndexOffset, w);
  if (h == w) {
    // Full: the oldest packet gives way, so at most 63 are unread.
    h = (h + 1) % kRingSlots;
    WriteFieldLocked(kHeadOffset, h);
  }
  WindowHandle notify = 0;
  const WindowHandle target = targetWindow_;
  if (target != 0 && h != notifiedHead_) {
    notifiedHead_ = h;
    notify = target;
    sequence = sequence_;
  }
  ++sequence_;
  return notify;
}

int64_t TMapFile::TimeStampMs() {
  if (frequency_ <= 0) return 0;
  // counter * 1000 / frequency without the product: it would overflow 64
  // bits after about 107 days of a nanosecond counter.
  const int64_t counter = clock_.QueryPerformanceCounter();
  return counter / frequency_ * 1000 + counter % frequency_ * 1000 / frequency_;
}

void TMapFile::OnIdleTimer() {
  uint32_t sequence = 0;
  WindowHandle notify = 0;
  {
    std::lock_guard lock(blockLock_);
    // A packet written while this tick was on its way restarted the timer:
    // the idle packet waits for the next tick then. Half the interval tells
    // such a packet from a tick that a coarse timer delivers a little early.
    if (!TickReached(clock_.GetTickCount(), lastWriteTick_ + kIdleMs / 2)) return;
    idleTimer_.SetEnabled(false);
    lastPacket_[kSlotStatus] = kStatusIdle;
    notify = PushPacketLocked(lastPacket_, sequence);
  }
  Notify(notify, sequence, kNewPacket);
}

void TMapFile::UpdateForegroundTarget() {
  previousTarget_ = targetWindow_;
  const WindowHandle foreground = desktop_.GetForegroundWindow();
  lastWindow_ = foreground;
  targetProcess_ = desktop_.GetWindowThreadProcessId(foreground);
  const WindowHandle target = FindClientWindow(targetProcess_);
  targetWindow_ = target;
  {
    std::lock_guard lock(blockLock_);
    ResetRingLocked(targetProcess_);
  }
  PenClientActive = target != 0 || oldSystem_;
  if (previousTarget_ != target) Notify(previousTarget_, 0, 0);
}

bool TMapFile::HandleClientMessage(uint32_t message, uint32_t wParam, uint32_t lParam) {
  if (message == 0) return false;
  if (message == dataMessage_) {
    const WindowHandle window = wParam;
    // A message naming no live window, or a window of another process than
    // it claims, comes from a confused or hostile sender: it changes nothing.
    const ProcessId owner = desktop_.GetWindowThreadProcessId(window);
    if (!desktop_.IsWindow(window) || (lParam != 0 && owner != 0 && owner != lParam)) return true;
    if (lParam != 0) {
      shell_.MessageBeep(0);
      AddClient(window, lParam);
    }
    targetWindow_ = window;
    std::lock_guard lock(blockLock_);
    WriteFieldLocked(kTargetProcessOffset, lParam);
    return true;
  }
  if (message == flagMessage_) {
    std::lock_guard lock(tableLock_);
    const int32_t i = IndexOfClientLocked(wParam);
    if (i >= 0) clients_[static_cast<size_t>(i)].Flag = 1;
    return true;
  }
  return false;
}

int32_t TMapFile::IndexOfClientLocked(WindowHandle window) const {
  for (int32_t i = clientCount_ - 1; i >= 0; --i) {
    if (clients_[static_cast<size_t>(i)].Window == window) return i;
  }
  return -1;
}

int32_t TMapFile::IndexOfClient(WindowHandle window) {
  std::lock_guard lock(tableLock_);
  return IndexOfClientLocked(window);
}

void TMapFile::AddClient(WindowHandle window, ProcessId process) {
  std::lock_guard lock(tableLock_);
  if (IndexOfClientLocked(window) >= 0) return;
  clients_[static_cast<size_t>(clientCount_)] = {window, process, 0};
  clientCount_ = std::min(clientCount_ + 1, kMaxClients);
}

void TMapFile::RemoveClientLocked(WindowHandle window) {
  const int32_t i = IndexOfClientLocked(window);
  if (i < 0) return;
  if (i != clientCount_ - 1)
    clients_[static_cast<size_t>(i)] = clients_[static_cast<size_t>(clientCount_ - 1)];
  --clientCount_;
}

void TMapFile::RemoveClient(WindowHandle window) {
  std::lock_guard lock(tableLock_);
  RemoveClientLocked(window);
}

void TMapFile::RemoveDeadClientsLocked() {
  for (int32_t i = clientCount_ - 1; i >= 0; --i) {
    const WindowHandle window = clients_[static_cast<size_t>(i)].Window;
    if (!desktop_.IsWindow(window)) RemoveClientLocked(window);
  }
}

WindowHandle TMapFile::FindClientWindow(ProcessId process) {
  std::lock_guard lock(tableLock_);
  if (clientCount_ == 0) return 0;
  RemoveDeadClientsLocked();
  for (int32_t i = clientCount_ - 1; i >= 0; --i) {
    if (clients_[static_cast<size_t>(i)].Process == process) return clients_[static_cast<size_t>(i)].Window;
  }
  return 0;
}

void TMapFile::SaveClientTable() {
  // Always the table's lock first, then the block's.
  std::lock_guard table(tableLock_);
  std::lock_guard lock(blockLock_);
  if (view_ == nullptr) return;
  std::array<uint8_t, kTableRows * kRowSize> rows{};
  for (int32_t i = 0; i < clientCount_; ++i) {
    const TClientRow& c = clients_[static_cast<size_t>(i)];
    uint8_t* row = rows.data() + RowOffset(i) - kTableOffset;
    WriteLE32(row + kRowWindow, c.Window);
    WriteLE32(row + kRowProcess, c.Process);
    row[kRowFlag] = c.Flag;
  }
  WriteFieldLocked(kTableCountOffset, static_cast<uint32_t>(clientCount_));
  view_->Write(kTableOffset, rows.data(), static_cast<size_t>(clientCount_) * kRowSize);
}

void TMapFile::LoadClientTable() {
  std::lock_guard table(tableLock_);
  bool damaged = false;
  {
    std::lock_guard lock(blockLock_);
    if (view_ == nullptr) return;
    uint8_t field[4];
    view_->Read(kTableCountOffset, field, sizeof field);
    const uint32_t count = ReadLE32(field);
    if (count == 0) return;
    if (count >= kTableRows) {
      // No service writes that many: the block is damaged.
      ClearBlockLocked();
      clientCount_ = 0;
      damaged = true;
    } else {
      std::array<uint8_t, kTableRows * kRowSize> rows{};
      view_->Read(kTableOffset, rows.data(), count * kRowSize);
      clientCount_ = static_cast<int32_t>(count);
      for (int32_t i = 0; i < clientCount_; ++i) {
        const uint8_t* row = rows.data() + RowOffset(i) - kTableOffset;
        clients_[static_cast<size_t>(i)] = {ReadLE32(row + kRowWindow), ReadLE32(row + kRowProcess),
                                            row[kRowFlag]};
      }
    }
  }
  RemoveDeadClientsLocked();
  // Registrations taken over from the earlier run are worth a beep; rows of
  // windows gone since then are not.
  if (damaged || clientCount_ > 0) shell_.MessageBeep(0);
}

int32_t TMapFile::ClientCount() {
  std::lock_guard lock(tableLock_);
  return clientCount_;
}

TMapFile::TClientRow TMapFile::Client(int32_t index) {
  std::lock_guard lock(tableLock_);
  return index >= 0 && index < clientCount_ ? clients_[static_cast<size_t>(index)] : TClientRow{};
}

uint32_t TMapFile::Sequence() {
  std::lock_guard lock(blockLock_);
  return sequence_;
}

TMapFile::TPacket TMapFile::LastPacket() {
  std::lock_guard lock(blockLock_);
  return lastPacket_;
}

}  // namespace vd
