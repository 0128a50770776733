// gtest before Xlib, whose None would clash with gtest's.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// XI.h, which XTest.h includes, defines Absolute, the name of an input flag.
#undef Absolute
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "backends/linux/LinuxInput.h"
#include "support/X11Events.h"
#include "support/XServer.h"

namespace vd {
namespace {

// What a window on the screen received: a key with the keysym its keycode
// has now, a button, or the pointer's position at a motion.
struct TSeen {
  int type;
  unsigned long value;  // keysym, button, or x * 10000 + y
  friend bool operator==(const TSeen&, const TSeen&) = default;
};

std::ostream& operator<<(std::ostream& os, const TSeen& s) {
  return os << "{" << s.type << ", 0x" << std::hex << s.value << std::dec << "}";
}

// The injector on a private server, and a full-screen window with the focus
// that records what arrives.
class LinuxInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VD_NEED_X_SERVER(server);
    watcher = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(watcher, nullptr);
    window = XCreateSimpleWindow(watcher, DefaultRootWindow(watcher), 0, 0, 1920, 1080, 0, 0, 0);
    XSelectInput(watcher, window,
                 KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                     StructureNotifyMask);
    XMapWindow(watcher, window);
    XEvent e;
    ASSERT_TRUE(WaitForEvent(watcher, MapNotify, window, e));
    XSetInputFocus(watcher, window, RevertToParent, CurrentTime);
    XSync(watcher, False);
    monitors = std::make_unique<TX11Monitors>(queries);
    input = std::make_unique<LinuxInput>(*monitors, server.Name().c_str());
    ASSERT_TRUE(input->Valid());
  }
  void TearDown() override {
    input.reset();
    if (watcher != nullptr) XCloseDisplay(watcher);
  }

  // The next count key and button events, waiting on the connection at most 5 s.
  std::vector<TSeen> Seen(size_t count) {
    std::vector<TSeen> seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (seen.size() < count) {
      if (XPending(watcher) == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{ConnectionNumber(watcher), POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        continue;
      }
      XEvent e;
      XNextEvent(watcher, &e);
      if (e.type == KeyPress || e.type == KeyRelease) {
        seen.push_back({e.type, KeysymNow(static_cast<KeyCode>(e.xkey.keycode))});
      } else if (e.type == ButtonPress || e.type == ButtonRelease) {
        seen.push_back({e.type, e.xbutton.button});
      }
    }
    return seen;
  }
  // The server's mapping now, not this connection's copy of it.
  unsigned long KeysymNow(KeyCode code) {
    int perCode = 0;
    KeySym* syms = XGetKeyboardMapping(watcher, code, 1, &perCode);
    const unsigned long keysym = syms != nullptr && perCode > 0 ? syms[0] : NoSymbol;
    if (syms != nullptr) XFree(syms);
    return keysym;
  }

  // The key presses the window gets within ms of real time: a held key's
  // repeats, if the server makes any.
  size_t PressesWithin(int ms) {
    size_t presses = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      while (XPending(watcher) > 0) {
        XEvent e;
        XNextEvent(watcher, &e);
        if (e.type == KeyPress) ++presses;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return presses;
      pollfd p{ConnectionNumber(watcher), POLLIN, 0};
      poll(&p, 1, static_cast<int>(left.count()));
    }
  }
  // The XInput id of the device named name.
  XID Device(const char* name) {
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(watcher, XIAllDevices, &count);
    XID id = 0;
    for (int i = 0; i < count; ++i) {
      if (std::string(devices[i].name) == name) id = static_cast<XID>(devices[i].deviceid);
    }
    XIFreeDeviceInfo(devices);
    return id;
  }

  TXServer server;
  TX11Display queries{server.Name().c_str()};
  std::unique_ptr<TX11Monitors> monitors;
  std::unique_ptr<LinuxInput> input;
  Display* watcher = nullptr;
  Window window = 0;
};

TSeen Down(unsigned long keysym) { return {KeyPress, keysym}; }
TSeen Up(unsigned long keysym) { return {KeyRelease, keysym}; }

TEST_F(LinuxInputTest, KeysArriveInTheOrderSent) {
  using namespace InputFlags;
  const struct {
    uint8_t vk;
    uint32_t flags;
    unsigned long keysym;
  } keys[] = {
      // Ctrl+Shift+Alt+A down, then up in the reverse order.
      {0x11, 0, XK_Control_L},
      {0x10, 0, XK_Shift_L},
      {0x12, 0, XK_Alt_L},
      {'A', 0, XK_a},
      {'A', KeyUp, XK_a},
      {0x12, KeyUp, XK_Alt_L},
      {0x10, KeyUp, XK_Shift_L},
      {0x11, KeyUp, XK_Control_L},
      // The extended flag picks the right-hand key and the keypad's Enter.
      {0x11, KeyExtended, XK_Control_R},
      {0x11, KeyExtended | KeyUp, XK_Control_R},
      {0x0D, KeyExtended, XK_KP_Enter},
      {0x0D, KeyExtended | KeyUp, XK_KP_Enter},
      {0x65, 0, XK_KP_5},
      {0x65, KeyUp, XK_KP_5},
      {0xBA, 0, XK_semicolon},
      {0xBA, KeyUp, XK_semicolon},
      {'7', 0, XK_7},
      {'7', KeyUp, XK_7},
      // A key the server's mapping lacks goes through a borrowed keycode.
      {0x87, 0, XK_F24},
      {0x87, KeyUp, XK_F24},
  };
  std::vector<TSeen> expected;
  for (const auto& k : keys) {
    input->keybd_event(k.vk, 0, k.flags, 0);
    expected.push_back((k.flags & KeyUp) != 0 ? Up(k.keysym) : Down(k.keysym));
  }
  EXPECT_EQ(Seen(expected.size()), expected);
}

TEST_F(LinuxInputTest, TheServerRepeatsNoKeyHeldDownHereAndTheUsersKeyboardsKeepTheirRepeat) {
  // A short delay for every keyboard, so that a repeat would come within the wait.
  XkbSetAutoRepeatRate(watcher, XkbUseCoreKbd, 100, 20);
  XDevice* userKeyboard = XOpenDevice(watcher, Device("Xvfb keyboard"));
  ASSERT_NE(userKeyboard, nullptr);
  const KeyCode a = XKeysymToKeycode(watcher, XK_a);
  // The presses a key held for 400 ms gives; the release is seen before the
  // next key, which may come from another connection.
  XEvent released;
  const auto injected = [&] {
    input->keybd_event('A', 0, 0, 0);
    const size_t presses = PressesWithin(400);
    input->keybd_event('A', 0, InputFlags::KeyUp, 0);
    EXPECT_TRUE(WaitForEvent(watcher, KeyRelease, window, released));
    return presses;
  };
  // The user's keyboard, as the server would see a key typed on it.
  const auto typed = [&] {
    int axes[1] = {0};
    XTestFakeDeviceKeyEvent(watcher, userKeyboard, a, True, axes, 0, CurrentTime);
    XFlush(watcher);
    const size_t presses = PressesWithin(400);
    XTestFakeDeviceKeyEvent(watcher, userKeyboard, a, False, axes, 0, CurrentTime);
    XFlush(watcher);
    EXPECT_TRUE(WaitForEvent(watcher, KeyRelease, window, released));
    return presses;
  };
  EXPECT_EQ(injected(), 1u);
  EXPECT_GT(typed(), 2u);
  EXPECT_EQ(injected(), 1u);

  // Repeat turned on for every keyboard, as `xset r on` does, once after the
  // user's keyboard and once after an injected key: the injected keys still
  // do not repeat, the user's still do.
  XKeyboardControl on{};
  on.auto_repeat_mode = AutoRepeatModeOn;
  for (const bool injectedLast : {false, true}) {
    SCOPED_TRACE(injectedLast ? "after an injected key" : "after the user's keyboard");
    if (injectedLast) {
      EXPECT_EQ(injected(), 1u);
    }
    XChangeKeyboardControl(watcher, KBAutoRepeatMode, &on);
    XSync(watcher, False);
    EXPECT_EQ(injected(), 1u);
    EXPECT_GT(typed(), 2u);
  }

  // Without the injector its keyboard repeats again.
  input.reset();
  XTestFakeKeyEvent(watcher, a, True, CurrentTime);
  XFlush(watcher);
  EXPECT_GT(PressesWithin(400), 2u);
  XTestFakeKeyEvent(watcher, a, False, CurrentTime);
  XFlush(watcher);
  XCloseDevice(watcher, userKeyboard);
}

TEST_F(LinuxInputTest, UnicodeTextArrivesAsItsCharactersAndTheBorrowedKeysAreGivenBack) {
  // A lone second half types U+FFFD; a lone first half is dropped.
  const std::u16string text = u"a\u00E9\u4E2D\u6587\U0001D11E\u4E2D!" + std::u16string{0xDC00, 0xD800, u'b'};
  for (char16_t unit : text) {
    input->SendUnicodeUnit(unit, false);
    input->SendUnicodeUnit(unit, true);
  }
  std::vector<TSeen> expected;
  for (unsigned long keysym :
       {0x61ul, 0xE9ul, 0x1004E2Dul, 0x1006587ul, 0x101D11Eul, 0x1004E2Dul, 0x21ul, 0x100FFFDul, 0x62ul}) {
    expected.push_back(Down(keysym));
    expected.push_back(Up(keysym));
  }
  EXPECT_EQ(Seen(expected.size()), expected);

  input.reset();
  int minCode = 0, maxCode = 0, perCode = 0;
  XDisplayKeycodes(watcher, &minCode, &maxCode);
  KeySym* map = XGetKeyboardMapping(watcher, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
  ASSERT_NE(map, nullptr);
  const std::vector<KeySym> all(map, map + (maxCode - minCode + 1) * perCode);
  XFree(map);
  for (KeySym borrowed : {0x1004E2Dul, 0x101D11Eul, 0xE9ul}) {
    EXPECT_EQ(std::count(all.begin(), all.end(), borrowed), 0) << std::hex << borrowed;
  }
}

TEST_F(LinuxInputTest, ButtonsWheelAndMovesArriveInOrder) {
  using namespace InputFlags;
  const struct {
    uint32_t flags;
    int32_t dx, dy, data;
    std::vector<TSeen> seen;
    int rootX, rootY;  // where a move puts the pointer
  } calls[] = {
      {Move | Absolute, 32767, 32767, 0, {}, 960, 540},
      {LeftDown, 0, 0, 0, {{ButtonPress, 1}}, 960, 540},
      {LeftUp, 0, 0, 0, {{ButtonRelease, 1}}, 960, 540},
      {RightDown | RightUp | MiddleDown | MiddleUp,
       0,
       0,
       0,
       {{ButtonPress, 3}, {ButtonRelease, 3}, {ButtonPress, 2}, {ButtonRelease, 2}},
       960,
       540},
      {Wheel, 0, 0, 120, {{ButtonPress, 4}, {ButtonRelease, 4}}, 960, 540},
      {Wheel, 0, 0, -121, {{ButtonPress, 5}, {ButtonRelease, 5}}, 960, 540},
      {Wheel,
       0,
       0,
       240,
       {{ButtonPress, 4}, {ButtonRelease, 4}, {ButtonPress, 4}, {ButtonRelease, 4}},
       960,
       540},
      {Wheel, 0, 0, 0, {}, 960, 540},
      {Move | Absolute | LeftDown, 0, 65535 / 2, 0, {{ButtonPress, 1}}, 0, 540},
      {Move | LeftUp, 3, -2, 0, {{ButtonRelease, 1}}, 3, 538},
      // Beyond the primary: on a single monitor the pointer stops at its edge.
      {Move | Absolute, -70000, 70000, 0, {}, 0, 1079},
  };
  for (const auto& c : calls) {
    input->mouse_event(c.flags, c.dx, c.dy, c.data, 0);
    if ((c.flags & Move) != 0) {
      // Motion comes before the buttons of the same call.
      XEvent e{};
      bool arrived = false;
      while (!arrived && WaitForEvent(watcher, MotionNotify, window, e)) {
        arrived = e.xmotion.x_root == c.rootX && e.xmotion.y_root == c.rootY;
      }
      EXPECT_TRUE(arrived) << "flags " << std::hex << c.flags << " pointer at " << std::dec
                           << e.xmotion.x_root << "," << e.xmotion.y_root;
    }
    EXPECT_EQ(Seen(c.seen.size()), c.seen) << "flags " << std::hex << c.flags;
  }
}

}  // namespace
}  // namespace vd
