/*
 * Tests the two functions that send one key definition. SendKeyState presses or releases a code
 * with its modifiers at once. SendKeyStroke plays a whole press and release with 50 ms pauses on a
 * simulated clock. Codes 1, 2 and 4 stand for mouse buttons and 5 and 6 for wheel steps. 0 and 255
 * send only the modifiers, and so does code 3.
 */
#include "keys/PostKeyPress.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "backends/sim/SimClock.h"
#include "keys/InputEvents.h"
#include "keys/KeyList.h"

namespace vd {
namespace {

namespace F = InputFlags;
constexpr uint8_t kAll = ShiftState::Ctrl | ShiftState::Shift | ShiftState::Alt;

struct TKeyStateCase {
  std::string name;
  uint16_t code;
  uint8_t shift;
  TEvents press;
  TEvents release;
};

class SendKeyStateCases : public testing::TestWithParam<TKeyStateCase> {};

TEST_P(SendKeyStateCases, PressesAndReleasesInOrder) {
  const TKeyStateCase& c = GetParam();
  SimInput input;
  SendKeyState(input, c.code, c.shift, true);
  EXPECT_EQ(Take(input), c.press);
  SendKeyState(input, c.code, c.shift, false);
  EXPECT_EQ(Take(input), c.release);
}

// Modifiers go down Ctrl, Shift, Alt before the key, and come up after it in that same order. A
// mouse code sends its button events in the key's place. The wheel codes send one step on press
// and nothing on release: 120 up, -121 down.
INSTANTIATE_TEST_SUITE_P(
    PostKeyPress, SendKeyStateCases,
    testing::Values(
        TKeyStateCase{"CtrlShiftAltKey",
                      'A',
                      kAll,
                      {KeyDown(Vk::Ctrl), KeyDown(Vk::Shift), KeyDown(Vk::Alt), KeyDown('A')},
                      {KeyUp('A'), KeyUp(Vk::Ctrl), KeyUp(Vk::Shift), KeyUp(Vk::Alt)}},
        TKeyStateCase{"PlainKey", 0x70, 0, {KeyDown(0x70)}, {KeyUp(0x70)}},
        TKeyStateCase{"Code0IsModifiersOnly", 0, ShiftState::Ctrl, {KeyDown(Vk::Ctrl)}, {KeyUp(Vk::Ctrl)}},
        TKeyStateCase{"Code255AloneSendsNothing", 255, 0, {}, {}},
        TKeyStateCase{"Code255IsModifiersOnly", 255, ShiftState::Alt, {KeyDown(Vk::Alt)}, {KeyUp(Vk::Alt)}},
        TKeyStateCase{"Code3HasNoAction", 3, ShiftState::Shift, {KeyDown(Vk::Shift)}, {KeyUp(Vk::Shift)}},
        TKeyStateCase{"WheelUpOnPressOnly", 5, 0, {Mouse(F::Wheel, 120)}, {}},
        TKeyStateCase{"WheelDownOnPressOnly", 6, 0, {Mouse(F::Wheel, -121)}, {}},
        TKeyStateCase{"MouseLeft", 1, 0, {Mouse(F::LeftDown)}, {Mouse(F::LeftUp)}},
        TKeyStateCase{"MouseRightWithShift",
                      2,
                      ShiftState::Shift,
                      {KeyDown(Vk::Shift), Mouse(F::RightDown)},
                      {Mouse(F::RightUp), KeyUp(Vk::Shift)}},
        TKeyStateCase{"MouseMiddle", 4, 0, {Mouse(F::MiddleDown)}, {Mouse(F::MiddleUp)}}),
    [](const auto& info) { return info.param.name; });

// Records each key event with the virtual time it was sent at.
class TStampedInput final : public Input {
 public:
  explicit TStampedInput(SimClock& clock) : clock_(clock) {}
  // Stamps each key event with the clock's time and checks that no extra info is passed.
  void keybd_event(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extra) override {
    events.push_back(
        {clock_.NowMs(), {.kind = TInputEvent::Kind::Key, .flags = flags, .vk = vk, .scan = scan}});
    EXPECT_EQ(extra, 0u);
  }
  // Only keyboard events may arrive, even for a mouse code.
  void mouse_event(uint32_t, int32_t, int32_t, int32_t, uintptr_t) override {
    ADD_FAILURE() << "mouse event";
  }
  void SendUnicodeUnit(char16_t, bool) override { ADD_FAILURE() << "unicode"; }
  uint32_t MapVirtualKeyA(uint32_t code, uint32_t type) override { return UsMapVirtualKey(code, type); }
  int16_t VkKeyScanA(char ch) override { return UsVkKeyScan(ch); }

  std::vector<std::pair<uint64_t, TInputEvent>> events;

 private:
  SimClock& clock_;
};

// Modifiers go down at 0 ms and the key at 50 ms. The key comes up at 100 ms, and after another 50
// ms the modifiers come up in reverse, Alt, Shift, Ctrl. The clock is left at 150 ms.
TEST(PostKeyPress, KeyStrokePausesAndReleasesModifiersBackwards) {
  SimClock clock;
  TStampedInput input(clock);
  SendKeyStroke(input, clock, 'A', kAll, false);
  const std::vector<std::pair<uint64_t, TInputEvent>> expected{
      {0, KeyDown(Vk::Ctrl)}, {0, KeyDown(Vk::Shift)}, {0, KeyDown(Vk::Alt)},   {50, KeyDown('A')},
      {100, KeyUp('A')},      {150, KeyUp(Vk::Alt)},   {150, KeyUp(Vk::Shift)}, {150, KeyUp(Vk::Ctrl)}};
  EXPECT_EQ(input.events, expected);
  EXPECT_EQ(clock.NowMs(), 150u);
}

TEST(PostKeyPress, KeyStrokeSendsEveryCodeToTheKeyboardWithTheExtendedFlagOnTheKeyOnly) {
  SimClock clock;
  TStampedInput input(clock);
  // With true as the last argument, the MouseRight code is sent as a keyboard key carrying the
  // extended flag, while Shift goes without it.
  SendKeyStroke(input, clock, KeyCode::MouseRight, ShiftState::Shift, true);
  const std::vector<std::pair<uint64_t, TInputEvent>> expected{
      {0, KeyDown(Vk::Shift)},
      {50, KeyDown(KeyCode::MouseRight, F::KeyExtended)},
      {100, KeyUp(KeyCode::MouseRight, F::KeyExtended)},
      {150, KeyUp(Vk::Shift)}};
  EXPECT_EQ(input.events, expected);
}

}  // namespace
}  // namespace vd
