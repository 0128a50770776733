#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "keys/ButtonManagerFixture.h"
#include "keys/InputEvents.h"

namespace vd {
namespace {

// Fails the test when an event is injected off the main thread.
class TMainThreadInput final : public Input {
 public:
  TMainThreadInput(SimInput& inner, EventLoop& loop) : inner_(inner), loop_(loop) {}
  void keybd_event(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extra) override {
    Check();
    inner_.keybd_event(vk, scan, flags, extra);
  }
  void mouse_event(uint32_t flags, int32_t dx, int32_t dy, int32_t data, uintptr_t extra) override {
    Check();
    inner_.mouse_event(flags, dx, dy, data, extra);
  }
  void SendUnicodeUnit(char16_t unit, bool keyUp) override { inner_.SendUnicodeUnit(unit, keyUp); }
  uint32_t MapVirtualKeyA(uint32_t code, uint32_t type) override { return inner_.MapVirtualKeyA(code, type); }
  int16_t VkKeyScanA(char ch) override { return inner_.VkKeyScanA(ch); }

  std::atomic<int> offMainThread{0};

 private:
  void Check() {
    if (!loop_.IsMainThread()) ++offMainThread;
  }
  SimInput& inner_;
  EventLoop& loop_;
};

class ButtonManagerThreads : public testing::Test {
 protected:
  ButtonManagerThreads() {
    manager.SetModel("R701");
    manager.LoadKeys();
  }
  TButtonManagerRig rig;
  TMainThreadInput input{rig.input, rig.loop};
  TButtonManager manager{input, rig.loop, rig.system};
};

TEST_F(ButtonManagerThreads, KeyEventsFromTheReadThreadRunOnTheMainThreadWithTheRepeat) {
  std::thread press([&] { manager.KeyStatesChanged(1u << 0); });  // Tab
  press.join();
  EXPECT_EQ(Take(rig.input), TEvents{});  // nothing injected on the read thread
  ASSERT_TRUE(rig.loop.WaitForPosted(1));
  EXPECT_EQ(Take(rig.input), TEvents{KeyDown(Vk::Tab)});
  rig.loop.AdvanceBy(1100);
  EXPECT_EQ(Take(rig.input), (TEvents{KeyUp(Vk::Tab), KeyDown(Vk::Tab), KeyUp(Vk::Tab), KeyDown(Vk::Tab)}));
  std::thread release([&] { manager.KeyStatesChanged(0); });
  ASSERT_TRUE(rig.loop.WaitForPosted(1));
  release.join();
  rig.loop.AdvanceBy(1000);
  EXPECT_EQ(Take(rig.input), TEvents{KeyUp(Vk::Tab)});
  EXPECT_EQ(input.offMainThread, 0);
}

// The read thread presses and releases two keys over and over, holding them
// for virtual times on both sides of the first repeat, while the main thread
// runs the repeat: every key still goes down and up in turn, and ends up.
TEST_F(ButtonManagerThreads, KeysRacingTheRepeatTimerNeverStick) {
  std::atomic<bool> done{false};
  std::thread reader([&] {
    const uint32_t masks[] = {1u << 0, (1u << 0) | (1u << 9), 1u << 9, 0u};
    const uint64_t holdMs[] = {30, 1230, 70, 1480, 990};
    for (int i = 0; i < 100; ++i) {
      manager.KeyStatesChanged(masks[i % 4]);
      const uint64_t until = rig.clock.NowMs() + holdMs[i % 5];
      while (rig.clock.NowMs() < until) std::this_thread::yield();
    }
    done = true;
  });
  while (!done) rig.loop.AdvanceBy(50);
  reader.join();
  rig.loop.RunPending();
  rig.loop.AdvanceBy(5000);

  std::map<uint8_t, bool> down;
  size_t presses = 0;
  for (const TInputEvent& e : rig.input.Events()) {
    ASSERT_EQ(e.kind, TInputEvent::Kind::Key);
    const bool isUp = (e.flags & InputFlags::KeyUp) != 0;
    ASSERT_EQ(down[e.vk], isUp) << "vk " << int{e.vk} << " went " << (isUp ? "up" : "down") << " twice";
    down[e.vk] = !isUp;
    presses += !isUp;
  }
  for (const auto& [vk, isDown] : down) EXPECT_FALSE(isDown) << "vk " << int{vk} << " stuck";
  EXPECT_GT(presses, 50u);  // the reader's own presses are 50; the rest are repeats
  EXPECT_EQ(input.offMainThread, 0);
}

}  // namespace
}  // namespace vd
