/*
 * Checks TMapFile's shared block from outside. Each pen report becomes a 16-byte packet in a
 * 64-slot ring with a millisecond time stamp and a sequence number. The target window is told when
 * the ring's head moves, and 500 ms of silence adds one idle packet. The client tests cover the
 * table of registered windows, which is written back to the block on destruction and taken over on
 * restart. The target tests show how a press, the foreground or an older system version moves
 * packets to another process.
 */
#include "pen/MapFileFixture.h"

namespace vd {
namespace {

using namespace pen;
using TNotices = std::vector<std::pair<uint32_t, uint32_t>>;

using MapFileRing = MapFileFixture;

// A fresh block is all zeros, and both message numbers equal what registering their names returns;
// PenClientActive starts false here, unlike the major version 5 case below.
TEST_F(MapFileRing, ANewBlockIsZeroedAndTheMessagesAreRegistered) {
  EXPECT_TRUE(exchange->HasBlock());
  const auto block = sim.sharedMemory.Block(kBlockName);
  ASSERT_EQ(block->size(), kBlockSize);
  EXPECT_EQ(std::count(block->begin(), block->end(), 0), static_cast<long>(kBlockSize));
  EXPECT_NE(exchange->DataMessage(), 0u);
  EXPECT_NE(exchange->FlagMessage(), 0u);
  EXPECT_EQ(exchange->DataMessage(), sim.desktop.RegisterWindowMessageA(kDataMessageName));
  EXPECT_EQ(exchange->FlagMessage(), sim.desktop.RegisterWindowMessageA(kFlagMessageName));
  EXPECT_FALSE(exchange->PenClientActive);
}

TEST_F(MapFileRing, PacketsCarryTheReportATimeStampAndASequenceNumber) {
  // 1,234,567 µs truncate to 1234 ms, and 5,000 µs later the second packet reads 1239; sequence
  // numbers start at 0.
  sim.clock.AdvanceUs(1'234'567);
  Write(0xC1, 0x1234, 0x0ABC, 2048);
  sim.clock.AdvanceUs(5'000);
  Write(0xC0, 7, 8, 0);
  const TPenPacket first = ReadPacket(sim.Block(), 0), second = ReadPacket(sim.Block(), 1);
  EXPECT_EQ(first.PenStatus, 0xC1);
  EXPECT_EQ(first.X, 0x1234);
  EXPECT_EQ(first.Y, 0x0ABC);
  EXPECT_EQ(first.Pressure, 2048);
  EXPECT_EQ(first.Time, 1234u);
  EXPECT_EQ(first.Sequence, 0u);
  EXPECT_EQ(second.Time, 1239u);
  EXPECT_EQ(second.Sequence, 1u);
  EXPECT_EQ(sim.Block()[kRingOffset + 7], 0);  // the byte after the packet stays untouched
  // Nothing has been dropped, so the head stays at slot 0 while the write index points past the
  // two packets.
  EXPECT_EQ(Head(), 0u);
  EXPECT_EQ(WriteIndex(), 2u);
}

// The program's clock, a nanosecond counter since boot, after 200 days: the
// counter times 1000 no longer fits in 64 bits.
class TLongUptimeClock final : public Clock {
 public:
  // 17,280,000,000 ms, so the counter returned below is about 1.7 × 10^16 ns.
  static constexpr int64_t kUptimeMs = 200LL * 24 * 3600 * 1000;
  explicit TLongUptimeClock(SimClock& base) : base_(base) {}
  uint32_t GetTickCount() override { return base_.GetTickCount(); }
  int64_t QueryPerformanceCounter() override {
    return (kUptimeMs * 1000 + static_cast<int64_t>(base_.NowUs())) * 1000;
  }
  // One tick per nanosecond, matching the scale of QueryPerformanceCounter above.
  int64_t QueryPerformanceFrequency() override { return 1'000'000'000; }
  void Sleep(uint32_t ms) override { base_.Sleep(ms); }

 private:
  SimClock& base_;
};

TEST_F(MapFileRing, TimeStampsHoldForAnyUptime) {
  TLongUptimeClock clock(sim.clock);
  // The clock is swapped in before Create so that the rebuilt exchange stamps its packets with it.
  sim.platform.clock = &clock;
  Create();
  sim.clock.AdvanceUs(1'500);
  Write(0xC1);
  // 1500 µs after the start adds 1 ms, and the time field keeps the low 32 bits of the total
  // milliseconds.
  EXPECT_EQ(ReadPacket(sim.Block(), 0).Time, static_cast<uint32_t>(TLongUptimeClock::kUptimeMs + 1));
}

// The layout clients compile against, byte by byte at its fixed offsets.
TEST_F(MapFileRing, TheBlockLayoutIsTheOneClientsRead) {
  // 0x01020304 ms, so the packet's time field shows up as the bytes 04 03 02 01.
  sim.clock.AdvanceUs(0x01020304ull * 1000);
  Register(windowA, kPidA);
  Write(0xC1, 0x1122, 0x3344, 0x0566);
  Write(0xC0, 1, 2, 3);
  exchange.reset();  // writes the client table
  const uint8_t* b = sim.Block();
  auto u32 = [&](size_t offset) { return ReadLE32(b + offset); };
  // Word 0 is the target process, word 4 the head and word 8 the write index after two packets.
  EXPECT_EQ(u32(0), kPidA);
  EXPECT_EQ(u32(4), 0u);
  EXPECT_EQ(u32(8), 2u);
  EXPECT_EQ(u32(12), 1u);
  // Slot 0 starts at byte 16: the status byte, then X, Y and pressure as little-endian 16-bit
  // values, one zero byte, and then the 32-bit time and sequence.
  const uint8_t slot0[16] = {0xC1, 0x22, 0x11, 0x44, 0x33, 0x66, 0x05, 0, 0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0};
  EXPECT_TRUE(std::equal(slot0, slot0 + 16, b + 16));
  // The second slot follows 16 bytes later, with its sequence 1 at byte 44.
  EXPECT_EQ(b[32], 0xC0);
  EXPECT_EQ(u32(32 + 12), 1u);
  // 64 slots of 16 bytes end at 1040, where the client table begins: window, process and a
  // one-byte flag, so a row takes 9 bytes and a second row would start at 1049.
  EXPECT_EQ(u32(1040), windowA);
  EXPECT_EQ(u32(1044), kPidA);
  EXPECT_EQ(b[1048], 0);
  EXPECT_EQ(u32(1049), 0u);  // no second row
}

TEST_F(MapFileRing, AFullRingDropsItsOldestPacket) {
  // The 64th packet fills the last slot and wraps the write index onto the head, so the head moves
  // to 1 and the ring holds at most 63 unread packets.
  for (int i = 0; i < 64; ++i) Write(0xC0);
  EXPECT_EQ(Head(), 1u);
  EXPECT_EQ(WriteIndex(), 0u);
  Write(0xC0);
  EXPECT_EQ(Head(), 2u);
  EXPECT_EQ(WriteIndex(), 1u);
  // The 65th packet lands in slot 0 with sequence 64 and pushes the head to 2.
  EXPECT_EQ(ReadPacket(sim.Block(), 0).Sequence, 64u);
}

TEST_F(MapFileRing, TheTargetIsToldWhenTheHeadMoves) {
  Register(windowA, kPidA);
  for (int i = 0; i < 63; ++i) Write(0xC0);
  EXPECT_TRUE(Notices(windowA).empty());  // the untouched head of 0 is the one already told
  Write(0xC0);                            // overflows
  Write(0xC0);
  // Each notice carries the new packet's sequence number in wParam: the 64th and 65th packets,
  // numbered 63 and 64, both moved the head.
  EXPECT_EQ(Notices(windowA), (TNotices{{63, kNewPacket}, {64, kNewPacket}}));
  // A client that read everything and moved the head hears of the next packet once.
  sim.desktop.ClearMessages();
  // The client sets the head to 1, which differs from the 2 last announced, so the next packet
  // (sequence 65) is announced; the one after is not, because the head has not moved again.
  WriteLE32(sim.Block() + kHeadOffset, WriteIndex());
  Write(0xC0);
  Write(0xC0);
  EXPECT_EQ(Notices(windowA), (TNotices{{65, kNewPacket}}));
}

TEST_F(MapFileRing, IndicesAClientScribbledOverStartTheRingOver) {
  // Both indices are out of range for 64 slots, so the write starts the ring over: the packet goes
  // to slot 0, the write index to 1 and the head to 0.
  WriteLE32(sim.Block() + kWriteIndexOffset, 0xFFFFFFFF);
  WriteLE32(sim.Block() + kHeadOffset, 64);
  Write(0xC3, 9, 9);
  EXPECT_EQ(ReadPacket(sim.Block(), 0).PenStatus, 0xC3);
  EXPECT_EQ(WriteIndex(), 1u);
  EXPECT_EQ(Head(), 0u);
}

TEST_F(MapFileRing, SilenceAddsOneIdlePacketWithTheLastPosition) {
  Register(windowA, kPidA);
  Write(0xC1, 500, 600, 700);
  sim.loop.AdvanceBy(300);
  // A new packet 300 ms after the first pushes the idle deadline to 500 ms after this one.
  Write(0xC1, 510, 610, 710);  // restarts the wait
  sim.loop.AdvanceBy(499);
  EXPECT_EQ(WriteIndex(), 2u);
  // At 800 ms, 500 after the last packet, one idle packet is added with the last report's position
  // and pressure, the next sequence number and time 800.
  sim.loop.AdvanceBy(1);
  ASSERT_EQ(WriteIndex(), 3u);
  const TPenPacket idle = ReadPacket(sim.Block(), 2);
  EXPECT_EQ(idle.PenStatus, kStatusIdle);
  EXPECT_EQ(idle.X, 510);
  EXPECT_EQ(idle.Y, 610);
  EXPECT_EQ(idle.Pressure, 710);
  EXPECT_EQ(idle.Sequence, 2u);
  EXPECT_EQ(idle.Time, 800u);
  // Further silence adds nothing: each quiet spell gets a single idle packet.
  sim.loop.AdvanceBy(5000);
  EXPECT_EQ(WriteIndex(), 3u);
  // The idle packet does not count as a release: the pen is still pressed.
  EXPECT_EQ(exchange->LastStatus(), 0xC1);
}

TEST_F(MapFileRing, ATickOvertakenByAPacketWaitsForTheNext) {
  Write(0xC1);
  sim.loop.AdvanceBy(100);
  Write(0xC1);
  // The packet just written reset the wait, so this early tick adds nothing; the idle packet comes
  // at 600 ms, 500 after the second packet.
  exchange->OnIdleTimer();  // a tick that was on its way when the packet came
  EXPECT_EQ(WriteIndex(), 2u);
  sim.loop.AdvanceBy(500);
  EXPECT_EQ(WriteIndex(), 3u);
  EXPECT_EQ(ReadPacket(sim.Block(), 2).PenStatus, kStatusIdle);
}

TEST_F(MapFileRing, WithoutABlockPenReportsStillFlow) {
  exchange.reset();
  // With the block dropped and opens failing, Create finds no shared memory.
  sim.sharedMemory.Drop(kBlockName);
  sim.sharedMemory.FailOpens(true);
  Create();
  EXPECT_FALSE(exchange->HasBlock());
  Register(windowA, kPidA);
  sim.desktop.SetCursorPos(1000, 100);
  Write(0xC0);
  // 0xC0 followed by 0xC1 is a press edge, and the cursor at 1000,100 is over B's window.
  Write(0xC1);  // a press over B re-targets all the same
  sim.loop.AdvanceBy(600);
  EXPECT_EQ(exchange->TargetProcess(), kPidB);
  // A, the earlier target, gets the (0, 0) notice that a change of target sends.
  EXPECT_EQ(Notices(windowA), (TNotices{{0, 0}}));
}

TEST_F(MapFileRing, SharedPositionsAreOnTheDesktopOnlyForOneOfSeveralMonitors) {
  struct TCase {
    const char* name;
    TLayout layout;
    int32_t mapIndex;
    TMapRect rect;
    uint16_t x, y, sharedX, sharedY;
  };
  // For a chosen monitor among several, shared X = Left + x × Width / 4096, truncated, and shared
  // Y = Top + y × Height / 4096. In the middle of three this gives 1365 + 4095 × 1365 / 4096 =
  // 2729 and 100 + 4095 × 2000 / 4096 = 2099, and in the wrapping case 65000 + 1000 = 66000
  // becomes 464. With one monitor or index 0 the position passes through whatever the rect.
  const TCase cases[] = {
      {"one monitor", layouts::kOne, 1, {0, 2048, 2048, 4096}, 4095, 2048, 4095, 2048},
      {"whole desktop", layouts::kPrimaryLeft, 0, {0, 2048, 2048, 4096}, 4095, 2048, 4095, 2048},
      {"second of two", layouts::kPrimaryLeft, 2, {0, 2048, 2048, 4096}, 4095, 2048, 4095, 2048},
      {"second of two, left edge", layouts::kPrimaryLeft, 2, {0, 2048, 2048, 4096}, 0, 1, 2048, 1},
      {"middle of three", layouts::kThree, 2, {100, 1365, 1365, 2000}, 4095, 4095, 2729, 2099},
      // The sum wraps at 16 bits, as the block's field does.
      {"wrapping", layouts::kPrimaryLeft, 2, {0, 65000, 4096, 4096}, 1000, 0, 464, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim.desktop.SetMonitors(c.layout);
    exchange->MapIndex = c.mapIndex;
    exchange->SetMapRect(c.rect);
    Write(0xC0, c.x, c.y);
    // The packet just written sits one slot before the write index; six cases never wrap it.
    const TPenPacket p = ReadPacket(sim.Block(), WriteIndex() - 1);
    EXPECT_EQ(p.X, c.sharedX);
    EXPECT_EQ(p.Y, c.sharedY);
  }
}

using MapFileClients = MapFileFixture;

TEST_F(MapFileClients, RegistrationMakesTheWindowTheTargetAndKeepsItsFirstProcess) {
  // A first registration beeps once, makes the window the target, writes its process into the
  // block and adds a row with flag 0.
  Register(windowA, kPidA);
  EXPECT_EQ(sim.shell.Beeps(), 1);
  EXPECT_EQ(exchange->TargetWindow(), windowA);
  EXPECT_EQ(BlockTarget(), kPidA);
  EXPECT_EQ(exchange->Client(0), (TMapFile::TClientRow{windowA, kPidA, 0}));
  // Registering the same window again, even under another process, adds no row, keeps the first
  // process and does not beep.
  Register(windowA, kPidA);
  exchange->AddClient(windowA, kPidB);
  EXPECT_EQ(exchange->ClientCount(), 1);
  EXPECT_EQ(exchange->Client(0).Process, kPidA);
  // Without a process the window becomes the target without a row.
  Register(windowB, 0);
  EXPECT_EQ(exchange->TargetWindow(), windowB);
  EXPECT_EQ(BlockTarget(), 0u);
  EXPECT_EQ(exchange->ClientCount(), 1);
  EXPECT_EQ(sim.shell.Beeps(), 2);
}

TEST_F(MapFileClients, TheFlagMessageMarksARegisteredRowOnly) {
  Register(windowA, kPidA);
  // The flag message names the window in wParam; it is claimed even for B, which has no row, but
  // only A's row is marked.
  EXPECT_TRUE(exchange->HandleClientMessage(exchange->FlagMessage(), windowA, 0));
  EXPECT_TRUE(exchange->HandleClientMessage(exchange->FlagMessage(), windowB, 0));
  EXPECT_EQ(exchange->Client(0).Flag, 1);
  EXPECT_EQ(exchange->ClientCount(), 1);
  // A message that is neither of the two is not claimed.
  EXPECT_FALSE(exchange->HandleClientMessage(exchange->DataMessage() + 7, windowA, kPidA));
}

TEST_F(MapFileClients, BogusRegistrationsChangeNothing) {
  Register(windowA, kPidA);
  struct TCase {
    const char* name;
    uint32_t wParam, lParam;
  };
  // Each registration below is claimed yet leaves the target, the block and the table as they
  // were, and none beeps: a null or unknown window, or a window whose process is not the one in
  // lParam.
  const TCase cases[] = {{"no window", 0, kPidB},
                         {"no such window", 0xDEAD, kPidB},
                         {"no such window, no process", 0xDEAD, 0},
                         {"another process's window", windowB, kPidC}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(exchange->HandleClientMessage(exchange->DataMessage(), c.wParam, c.lParam));
    EXPECT_EQ(exchange->TargetWindow(), windowA);
    EXPECT_EQ(BlockTarget(), kPidA);
    EXPECT_EQ(exchange->ClientCount(), 1);
  }
  EXPECT_EQ(sim.shell.Beeps(), 1);
}

TEST_F(MapFileClients, TheSixtyFourthRegistrationIsNotKept) {
  std::vector<WindowHandle> windows;
  // 64 windows of 64 processes: the table keeps 63 rows in registration order and refuses the
  // last.
  for (ProcessId pid = 1; pid <= 64; ++pid) {
    windows.push_back(sim.desktop.CreateWindow(pid, {}));
    Register(windows.back(), pid);
  }
  EXPECT_EQ(exchange->ClientCount(), 63);
  EXPECT_EQ(exchange->IndexOfClient(windows[63]), -1);
  for (int32_t i = 0; i < 63; ++i) EXPECT_EQ(exchange->Client(i).Window, windows[static_cast<size_t>(i)]);
}

TEST_F(MapFileClients, RowsOfVanishedWindowsAreDroppedBeforeALookup) {
  const WindowHandle a2 = sim.desktop.CreateWindow(kPidA, {});
  Register(windowA, kPidA);
  Register(windowB, kPidB);
  Register(a2, kPidA);
  // The lookup runs from the last row backwards, so a2, registered after windowA, is found first.
  EXPECT_EQ(exchange->FindClientWindow(kPidA), a2);  // the last row first
  sim.desktop.DestroyWindow(a2);
  // With a2 destroyed, the lookup drops its row and falls back to windowA, leaving two rows.
  EXPECT_EQ(exchange->FindClientWindow(kPidA), windowA);
  EXPECT_EQ(exchange->ClientCount(), 2);
  exchange->RemoveClient(windowA);  // the last row fills the hole
  EXPECT_EQ(exchange->Client(0).Window, windowB);
  // With no row for C's process the lookup gives 0.
  EXPECT_EQ(exchange->FindClientWindow(kPidC), 0u);
}

TEST_F(MapFileClients, AFailedRegistrationOfTheMessagesLocksClientsOut) {
  exchange.reset();
  sim.desktop.FailRegistrations(true);
  Create();
  // With registration failing, both message numbers are 0, and a message of 0 is still not
  // claimed, so no client can register.
  EXPECT_EQ(exchange->DataMessage(), 0u);
  EXPECT_FALSE(exchange->HandleClientMessage(0, windowA, kPidA));
  EXPECT_EQ(exchange->ClientCount(), 0);
}

TEST_F(MapFileClients, ARestartedExchangeTakesTheTableOverFromTheBlock) {
  Register(windowA, kPidA);
  Register(windowB, kPidB);
  exchange->HandleClientMessage(exchange->FlagMessage(), windowB, 0);
  // Destruction writes the table into the block: count 2, with windowB in the second row.
  exchange.reset();
  EXPECT_EQ(sim.BlockU32(kTableCountOffset), 2u);
  EXPECT_EQ(ReadLE32(sim.Block() + kTableOffset + kRowSize + kRowWindow), windowB);
  sim.desktop.DestroyWindow(windowA);
  // The rebuilt exchange takes over only the rows whose windows still exist, keeping B's flag, and
  // beeps for the takeover, the third beep after the two registrations.
  Create();
  EXPECT_EQ(sim.shell.Beeps(), 3);
  ASSERT_EQ(exchange->ClientCount(), 1);
  EXPECT_EQ(exchange->Client(0), (TMapFile::TClientRow{windowB, kPidB, 1}));

  // Once every window of the earlier run has gone, a restart takes nothing
  // over and says nothing.
  exchange.reset();
  sim.desktop.DestroyWindow(windowB);
  Create();
  EXPECT_EQ(exchange->ClientCount(), 0);
  EXPECT_EQ(sim.shell.Beeps(), 3);
}

TEST_F(MapFileClients, ABlockWithAnImpossibleTableCountIsWiped) {
  exchange.reset();
  // Even 64 is more than the table's 63 rows; each impossible count makes Create wipe the block,
  // resetting the head and the count to 0 and beeping once.
  for (uint32_t count : {64u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(count);
    WriteLE32(sim.Block() + kHeadOffset, 5);
    WriteLE32(sim.Block() + kTableCountOffset, count);
    Create();
    EXPECT_EQ(exchange->ClientCount(), 0);
    EXPECT_EQ(Head(), 0u);
    EXPECT_EQ(sim.BlockU32(kTableCountOffset), 0u);
    exchange.reset();
  }
  EXPECT_EQ(sim.shell.Beeps(), 2);
}

using MapFileTargets = MapFileFixture;

TEST_F(MapFileTargets, APressOverAnotherProcessRetargets) {
  Register(windowA, kPidA);
  Register(windowB, kPidB);
  exchange->HandleClientMessage(exchange->DataMessage(), windowA, kPidA);  // A is the target
  sim.desktop.ClearMessages();
  // Five plain packets come before the press, so the ring restart shows in the write index.
  for (int i = 0; i < 5; ++i) Write(0xC0);
  sim.desktop.SetCursorPos(1000, 100);  // over B
  // The press edge over B, whose process has a row, moves the target there and names B's process
  // in the block.
  Write(0xC1);
  EXPECT_EQ(exchange->TargetWindow(), windowB);
  EXPECT_EQ(exchange->PreviousTarget(), windowA);
  EXPECT_EQ(BlockTarget(), kPidB);
  EXPECT_EQ(WriteIndex(), 1u);  // the ring started over with the pressing packet
  EXPECT_EQ(Notices(windowA), (TNotices{{0, 0}}));
  // Holding, releasing and pressing again over the same window changes nothing.
  Write(0xC1);
  Write(0xC0);
  // 0xC1, 0xC0 and 0xC2 hold, release and press another button over the same window, so the ring
  // just grows from 1 to 4.
  Write(0xC2);
  EXPECT_EQ(exchange->TargetWindow(), windowB);
  EXPECT_EQ(WriteIndex(), 4u);
  // A press over a process without a client leaves no target.
  sim.desktop.SetCursorPos(1000, 600);  // over C
  Write(0xC0);
  // 0xC4 presses bit 2 over C, whose process has no row: the target window becomes 0 while the
  // block still names C's process, and B is told.
  Write(0xC4);
  EXPECT_EQ(exchange->TargetWindow(), 0u);
  EXPECT_EQ(BlockTarget(), kPidC);
  EXPECT_EQ(Notices(windowB), (TNotices{{0, 0}}));
}

TEST_F(MapFileTargets, APressOverAnotherWindowOfTheTargetProcessChangesNothing) {
  const WindowHandle a2 = sim.desktop.CreateWindow(kPidA, {1500, 0, 100, 100});
  sim.desktop.SetCursorPos(10, 10);
  Write(0xC0);
  // Before any registration this press over windowA makes A's process the target and restarts the
  // ring, leaving the write index at 1.
  Write(0xC1);  // over A: A's process becomes the target process
  Register(windowA, kPidA);
  Write(0xC0);
  // These packets and the press below take the write index from 2 to 6, so that press does not
  // restart the ring.
  for (int i = 0; i < 3; ++i) Write(0xC0);
  sim.desktop.SetCursorPos(1550, 50);
  Write(0xC1);
  // LastWindow follows the cursor to a2, while the target stays on the registered windowA of the
  // same process.
  EXPECT_EQ(exchange->LastWindow(), a2);
  EXPECT_EQ(exchange->TargetWindow(), windowA);
  EXPECT_EQ(WriteIndex(), 6u);
  EXPECT_TRUE(Notices(windowA).empty());
}

TEST_F(MapFileTargets, OlderSystemsRepeatThePressForAFlaggedClient) {
  exchange.reset();
  // On major version 5 the exchange starts with PenClientActive set.
  sim.system.SetMajorVersion(5);
  Create();
  EXPECT_TRUE(exchange->PenClientActive);
  Register(windowB, kPidB);
  exchange->HandleClientMessage(exchange->FlagMessage(), windowB, 0);
  struct TCase {
    uint8_t status;
    uint32_t flags;
  };
  // Each press over flagged B, after one over A's window with no client, yields exactly one mouse
  // event whose flags are the button-down edges from 0xC0: 0xC3 gives 0x0002 | 0x0008 and 0xC6
  // gives 0x0008 | 0x0020.
  for (const TCase c : {TCase{0xC1, 0x0002}, {0xC3, 0x000A}, {0xC6, 0x0028}}) {
    sim.input.Clear();
    sim.desktop.SetCursorPos(10, 10);  // over A, no client
    Write(0xC0);
    Write(0xC1);
    Write(0xC0);
    sim.desktop.SetCursorPos(1000, 100);  // over B
    Write(c.status);
    const std::vector<TInputEvent> expected{{.kind = TInputEvent::Kind::Mouse, .flags = c.flags}};
    EXPECT_EQ(sim.input.Events(), expected) << std::hex << int{c.status};
    // Releases the button, so the next round starts with none held.
    Write(0xC0);
  }
}

TEST_F(MapFileTargets, TheForegroundProcessBecomesTheTarget) {
  Register(windowA, kPidA);
  sim.desktop.ClearMessages();
  sim.desktop.SetForegroundQuietly(windowB);
  Write(0xC0);
  // The foreground window B belongs to a process without a row, so the target window becomes 0 and
  // PenClientActive is cleared. The block names B's process, the ring restarts empty and A is
  // told.
  exchange->UpdateForegroundTarget();
  EXPECT_EQ(exchange->TargetWindow(), 0u);
  EXPECT_FALSE(exchange->PenClientActive);
  EXPECT_EQ(BlockTarget(), kPidB);
  EXPECT_EQ(WriteIndex(), 0u);
  EXPECT_EQ(Notices(windowA), (TNotices{{0, 0}}));
  sim.desktop.SetForegroundQuietly(windowA);
  // Back on A's window, the registered row becomes the target again and PenClientActive is set.
  exchange->UpdateForegroundTarget();
  EXPECT_EQ(exchange->TargetWindow(), windowA);
  EXPECT_TRUE(exchange->PenClientActive);
  // The same target again is not told it lost anything.
  exchange->UpdateForegroundTarget();
  EXPECT_EQ(Notices(windowA), (TNotices{{0, 0}}));
}

}  // namespace
}  // namespace vd
