// The pen path makes no heap allocation per report: the main window's
// dispatch with a registered client as the target (smoothing, the display
// value, the packet pushed into the shared ring, the client's notification,
// the pointer position, the side bar shown and armed) and the tablet link's
// routing of a report.

#include <gtest/gtest.h>

#include "app/Main.h"
#include "handwriting/FormSideBar.h"
#include "support/CountingAllocator.h"
#include "support/SimPlatform.h"

namespace vd {
namespace {

TEST(PenPathAllocations, NonePerReportOnceWarm) {
  TSimPlatform sim;
  sim.desktop.SetMonitors(layouts::kPrimaryLeft);
  TFormSideBar sideBar(sim.platform);
  sideBar.FormCreate();
  TVidedaDozavorMain main(sim.platform, TProgramWindows{.SideBar = &sideBar});
  main.FormCreate();
  sideBar.HandWritingEnabled = true;  // the switch, with no registry here
  main.Moniter->SetMapIndex(2);       // one of two monitors: packets are mapped onto the desktop
  main.DispatchMonitorParam();
  const WindowHandle client = sim.desktop.CreateWindow(100, {0, 0, 1920, 1080});
  main.MapFile->HandleClientMessage(main.MapFile->DataMessage(), client, 100);
  sim.loop.RunPending();

  // Strokes with changing pressure, hovering and pressing: the ring overflows,
  // so every packet is notified; the desktop's record of notices is cleared
  // now and then without giving its storage back.
  TReport report{};
  const auto dispatch = [&](uint32_t i) {
    const uint8_t status = (i & 64) != 0 ? 0xC1 : 0xC0;
    report = PenReport(status, static_cast<uint16_t>(1 + (i & 4095)), 2000, static_cast<uint16_t>(i & 2047));
    main.DispatchPenData(7, report.data(), static_cast<uint16_t>(report.size()));
    if ((i & 1023) == 0) sim.desktop.ClearMessages();
  };
  for (uint32_t i = 0; i < 4096; ++i) {
    dispatch(i);
    sim.loop.RunPending();  // the side bar shows itself and is armed
  }
  ASSERT_TRUE(sideBar.Armed());

  const uint64_t before = AllocationCount();
  for (uint32_t i = 0; i < 4096; ++i) dispatch(i);
  EXPECT_EQ(AllocationCount() - before, 0u);
  EXPECT_FALSE(sim.desktop.MessagesTo(client).empty());
}

}  // namespace
}  // namespace vd
