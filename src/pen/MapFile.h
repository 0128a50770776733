#pragma once
// The shared-memory exchange with pen-aware applications: a ring of the last
// pen packets in the named block, the table of registered client windows,
// the choice of the target client (the process under the pen at a press, or
// the foreground process after a foreground change) and its notifications.
// The block's layout and the protocol are those of the public client header.
//
// Threads: WritePenData and UpdateForegroundTarget run on the thread that
// delivers pen reports; HandleClientMessage, SetMapRect, OnIdleTimer,
// construction and destruction on the main thread. blockLock_ brackets every
// access to the block; tableLock_ every access to the client table.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "VidedaDozavorPen.h"
#include "core/MapRect.h"
#include "platform/Desktop.h"
#include "platform/Platform.h"
#include "platform/SharedMemory.h"
#include "platform/Timer.h"

namespace vd {

class Clock;
class Input;
class Shell;

class TMapFile {
 public:
  struct TClientRow {
    WindowHandle Window = 0;
    ProcessId Process = 0;
    uint8_t Flag = 0;
    friend bool operator==(const TClientRow&, const TClientRow&) = default;
  };
  using TPacket = std::array<uint8_t, pen::kPacketSize>;
  static constexpr uint32_t kIdleMs = 500;
  // At most this many rows are counted; a registration beyond is not kept.
  static constexpr int32_t kMaxClients = pen::kTableRows - 1;

  // Uses the platform's desktop, shared memory, clock, loop, system, input and shell.
  explicit TMapFile(const TPlatform& platform);
  ~TMapFile();
  TMapFile(const TMapFile&) = delete;
  TMapFile& operator=(const TMapFile&) = delete;

  // packet: the 7 bytes of a pen report, pressure already smoothed.
  void WritePenData(const uint8_t* packet);
  void UpdateForegroundTarget();
  void SetMapRect(const TMapRect& rect) { mapRect_ = Pack(rect); }
  // True when message is the data or the flag message (then consumed).
  bool HandleClientMessage(uint32_t message, uint32_t wParam, uint32_t lParam);
  void OnIdleTimer();

  int32_t IndexOfClient(WindowHandle window);
  void AddClient(WindowHandle window, ProcessId process);
  void RemoveClient(WindowHandle window);
  WindowHandle FindClientWindow(ProcessId process);
  void SaveClientTable();
  void LoadClientTable();

  std::atomic<bool> PenClientActive{false};
  std::atomic<int32_t> MapIndex{0};

  uint32_t DataMessage() const { return dataMessage_; }
  uint32_t FlagMessage() const { return flagMessage_; }
  bool HasBlock() const { return view_ != nullptr; }
  TMapRect MapRect() const { return Unpack(mapRect_); }
  WindowHandle TargetWindow() const { return targetWindow_; }
  // Read-thread state: read it only while no report is being delivered.
  ProcessId TargetProcess() const { return targetProcess_; }
  WindowHandle PreviousTarget() const { return previousTarget_; }
  WindowHandle LastWindow() const { return lastWindow_; }
  uint8_t LastStatus() const { return lastStatus_; }
  int32_t ClientCount();
  TClientRow Client(int32_t index);
  uint32_t Sequence();
  TPacket LastPacket();

 private:
  static uint64_t Pack(const TMapRect& r) {
    return uint64_t{r.Top} | uint64_t{r.Left} << 16 | uint64_t{r.Width} << 32 | uint64_t{r.Height} << 48;
  }
  static TMapRect Unpack(uint64_t v) {
    return {static_cast<uint16_t>(v), static_cast<uint16_t>(v >> 16), static_cast<uint16_t>(v >> 32),
            static_cast<uint16_t>(v >> 48)};
  }
  // With blockLock_ held: every byte of the block 0.
  void ClearBlockLocked();
  // With blockLock_ held: one little-endian 32-bit field of the block.
  void WriteFieldLocked(size_t offset, uint32_t value);
  // The performance counter in ms.
  int64_t TimeStampMs();
  void RetargetOnPress(uint8_t status);
  void MapToDesktop(TPacket& packet);
  // With blockLock_ held: puts packet into the ring; the window to notify, or 0.
  WindowHandle PushPacketLocked(const TPacket& packet, uint32_t& sequence);
  void Notify(WindowHandle window, uint32_t wParam, uint32_t lParam);
  // With blockLock_ held: target process := process; head, write index := 0.
  void ResetRingLocked(ProcessId process);
  // With tableLock_ held.
  int32_t IndexOfClientLocked(WindowHandle window) const;
  void RemoveClientLocked(WindowHandle window);
  void RemoveDeadClientsLocked();

  Desktop& desktop_;
  Clock& clock_;
  Input& input_;
  Shell& shell_;
  const bool oldSystem_;  // major version below 6
  uint32_t dataMessage_ = 0;
  uint32_t flagMessage_ = 0;
  int64_t frequency_ = 0;

  std::mutex blockLock_;
  std::unique_ptr<TSharedView> view_;
  TPacket lastPacket_{};
  uint32_t notifiedHead_ = 0;
  uint32_t sequence_ = 0;
  uint32_t lastWriteTick_ = 0;

  std::mutex tableLock_;
  std::array<TClientRow, pen::kTableRows> clients_{};
  int32_t clientCount_ = 0;

  std::atomic<WindowHandle> targetWindow_{0};
  std::atomic<uint64_t> mapRect_{0};
  ProcessId targetProcess_ = 0;
  WindowHandle previousTarget_ = 0;
  WindowHandle lastWindow_ = 0;
  uint8_t lastStatus_ = pen::kStatusInRange;

  // Last, so that it is destroyed first: its callback uses everything above.
  TTimer idleTimer_;
};

}  // namespace vd
