/*
 * Drives TMyHook against the simulated desktop and checks when it sets the shared atomic flag. It
 * clears the flag when created and records the foreground window. It sets the flag on a foreground
 * change or a minimize-end event, and on a capture start only when the foreground differs from the
 * one it last saw. Other event numbers are ignored, and once destroyed it no longer reacts.
 */
#include <gtest/gtest.h>

#include "pen/HookSysEvent.h"
#include "support/SimPlatform.h"

namespace vd {
namespace {

class HookSysEvent : public ::testing::Test {
 protected:
  TSimPlatform sim;
  WindowHandle editor = sim.desktop.CreateWindow(10, {0, 0, 800, 600});
  WindowHandle painter = sim.desktop.CreateWindow(20, {0, 0, 800, 600});
  // Starts true so that each test can see the hook clear it on creation.
  std::atomic<bool> changed{true};
};

TEST_F(HookSysEvent, ForegroundAndRestoreRaiseTheFlag) {
  sim.desktop.SetForegroundQuietly(editor);
  TMyHook hook(sim.desktop, changed);
  EXPECT_FALSE(changed);  // cleared at creation
  EXPECT_EQ(hook.LastForeground(), editor);
  sim.desktop.SetForeground(painter);  // event 3
  EXPECT_TRUE(changed);
  changed = false;
  // Restoring a minimized window raises it even when the foreground stays.
  sim.desktop.RaiseWinEvent(WinEvents::MinimizeEnd);
  EXPECT_TRUE(changed);
  changed = false;
  for (uint32_t other : {4u, 9u, 22u}) sim.desktop.RaiseWinEvent(other);
  EXPECT_FALSE(changed);
}

TEST_F(HookSysEvent, ACaptureRaisesTheFlagOnlyWhenTheForegroundMovedUnseen) {
  sim.desktop.SetForegroundQuietly(editor);
  TMyHook hook(sim.desktop, changed);
  sim.desktop.RaiseWinEvent(WinEvents::CaptureStart);
  EXPECT_FALSE(changed);
  // A quiet change raises no event, so only the next capture start reveals it; that capture also
  // updates LastForeground, so a third one finds nothing new.
  sim.desktop.SetForegroundQuietly(painter);
  sim.desktop.RaiseWinEvent(WinEvents::CaptureStart);
  EXPECT_TRUE(changed);
  EXPECT_EQ(hook.LastForeground(), painter);
  changed = false;
  sim.desktop.RaiseWinEvent(WinEvents::CaptureStart);
  EXPECT_FALSE(changed);
}

TEST_F(HookSysEvent, DestructionRemovesTheHook) {
  {
    TMyHook hook(sim.desktop, changed);
    EXPECT_EQ(sim.desktop.HookCount(), 1u);
  }
  // The hook is gone once the scope ends, so the later foreground change leaves the flag as the
  // constructor cleared it.
  EXPECT_EQ(sim.desktop.HookCount(), 0u);
  sim.desktop.SetForeground(painter);
  EXPECT_FALSE(changed);
}

}  // namespace
}  // namespace vd
