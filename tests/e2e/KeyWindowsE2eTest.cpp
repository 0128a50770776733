// The key-setting and rotation windows as a user meets them: the program,
// an emulated R703 and a window of another application on one X server; the
// windows clicked and typed into through XTest.

// The fixture (gtest) before Xlib, whose None would clash with gtest's.
#include "ProgramFixture.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/FileStore.h"
#include "support/X11Events.h"
#include "support/XTestInput.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

// A window of another application with the keyboard focus: the keys it
// gets, with the server's time stamps (ms).
class TFocusedWindow {
 public:
  struct TKey {
    bool Press;
    KeySym Sym;
    Time At;
  };

  TFocusedWindow() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 300, 200, 0, 0, 0);
    XSelectInput(display_, window_, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
    XMapWindow(display_, window_);
    XEvent e;
    WaitForEvent(display_, MapNotify, window_, e);
  }
  ~TFocusedWindow() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  TFocusedWindow(const TFocusedWindow&) = delete;
  TFocusedWindow& operator=(const TFocusedWindow&) = delete;

  void Focus() {
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
  }
  // The keys that arrive within ms of real time, or the first count of them.
  std::vector<TKey> Keys(int ms, size_t count = SIZE_MAX) {
    std::vector<TKey> keys;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (keys.size() < count) {
      while (XPending(display_) > 0 && keys.size() < count) {
        XEvent e;
        XNextEvent(display_, &e);
        if (e.type != KeyPress && e.type != KeyRelease) continue;
        keys.push_back({e.type == KeyPress,
                        XkbKeycodeToKeysym(display_, static_cast<KeyCode>(e.xkey.keycode), 0, 0),
                        e.xkey.time});
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{ConnectionNumber(display_), POLLIN, 0};
      poll(&p, 1, static_cast<int>(left.count()));
    }
    return keys;
  }

 private:
  Display* display_;
  Window window_ = 0;
};

std::vector<Time> PressesOf(const std::vector<TFocusedWindow::TKey>& keys, KeySym sym) {
  std::vector<Time> at;
  for (const auto& k : keys) {
    if (k.Press && k.Sym == sym) at.push_back(k.At);
  }
  return at;
}

// The tablet an R703.
class KeyWindowsE2e : public ProgramE2e {
 protected:
  void SetUp() override {
    ProgramE2e::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    emulator = std::make_unique<TEmulatorProcess>(temp.Path("run/tablet-emulators"), "tablet",
                                                  temp.Path("emulator.log"),
                                                  std::vector<std::string>{"--model", "R703"});
    StartProgram();
    ASSERT_TRUE(WaitForConnection(1));
    ASSERT_TRUE(WaitUntil([&] { return ReadWholeFile(KeyFile()).has_value(); }));
    // On this test's X server.
    x11 = std::make_unique<TX11Windows>();
    input = std::make_unique<TXTestInput>();
    if (!input->Usable()) GTEST_SKIP() << "needs XTest";
  }
  // The connections go before the server does.
  void TearDown() override {
    input.reset();
    x11.reset();
    ProgramE2e::TearDown();
  }
  // A click at (x, y) of the window.
  void Click(unsigned long window, int x, int y) {
    const std::optional<TScreenPoint> origin = input->Origin(window);
    ASSERT_TRUE(origin);
    input->Click({origin->X + x, origin->Y + y});
  }
  std::string KeyFile() const { return temp.Path("prog/R703Def.bin"); }
  // A window found by its class and name once it is drawn: its pixel at
  // (x, y) has the colour 0xRRGGBB (width: the window's). Only then does it
  // take clicks.
  unsigned long Drawn(const char* className, const char* name, int width, int x, int y, uint32_t color) {
    unsigned long window = 0;
    const size_t at = static_cast<size_t>(y * width + x);
    const bool drawn = WaitUntil([&] {
      window = x11->Find(className, name);
      const std::vector<uint32_t> pixels = window != 0 ? x11->Pixels(window) : std::vector<uint32_t>{};
      return pixels.size() > at && pixels[at] == color;
    });
    return drawn ? window : 0;
  }
  // Opens the panel as a second start would, clicks one of its buttons and
  // returns the window that opens, once it is drawn.
  unsigned long OpenFromPanel(int x, int y, const char* className, const char* name, int width, int atX,
                              int atY, uint32_t color) {
    x11->SendNumbered(x11->Find(pen::kMainWindowClass, pen::kMainWindowText), pen::kShowPanelMessage, 0, 0);
    const unsigned long panel = Drawn(kPanelClass, kPanelTitle, 805, 400, 10, kPanelColor);
    if (panel == 0) return 0;
    Click(panel, x, y);
    return Drawn(className, name, width, atX, atY, color);
  }

  static constexpr uint32_t kPanelColor = 0xB9D1EB, kOrange = 0xFF8000, kSkyBlue = 0xA6CAF0;
  std::unique_ptr<TX11Windows> x11;
  std::unique_ptr<TXTestInput> input;
};

TEST_F(KeyWindowsE2e, Key1SetToCtrlSInTheWindowIsSavedAndTypedIntoTheFocusedApplication) {
  const auto defaults = ReadWholeFile(KeyFile());
  ASSERT_TRUE(defaults && defaults->size() == 64u);
  EXPECT_EQ((*defaults)[0], 0x04);  // key 1: Shift alone

  const unsigned long window =
      OpenFromPanel(208 + 72, 448 + 18, "TSetKeysR703", "SetKeysR703", 819, 643 + 5, 44 + 36, kOrange);
  ASSERT_NE(window, 0u);
  // Key 1 is selected. Shift off, Ctrl on, "s" typed into the key box, stored, closed.
  Click(window, 187 + 164 + 8, 27 + 35 + 11);
  Click(window, 187 + 250 + 8, 27 + 35 + 11);
  Click(window, 187 + 8 + 40, 27 + 31 + 13);
  input->Key("s");
  Click(window, 643 + 59, 44 + 36);
  Click(window, 774 + 20, 4 + 20);
  ASSERT_TRUE(WaitUntil([&] { return !x11->Viewable(window); }));
  ASSERT_TRUE(WaitUntil([&] { return ReadWholeFile(KeyFile()) != defaults; }));
  auto expected = *defaults;
  expected[0] = 0x01;
  expected[1] = 'S';
  EXPECT_EQ(ReadWholeFile(KeyFile()), expected);

  // Key 1 is key bit 1 of an R703.
  TFocusedWindow focused;
  focused.Focus();
  emulator->Send("keys 2");
  emulator->Send("keys 0");
  const auto keys = focused.Keys(5000, 4);
  ASSERT_EQ(keys.size(), 4u);
  const std::vector<std::pair<bool, KeySym>> seen{{keys[0].Press, keys[0].Sym},
                                                  {keys[1].Press, keys[1].Sym},
                                                  {keys[2].Press, keys[2].Sym},
                                                  {keys[3].Press, keys[3].Sym}};
  EXPECT_EQ(seen, (std::vector<std::pair<bool, KeySym>>{
                      {true, XK_Control_L}, {true, XK_s}, {false, XK_s}, {false, XK_Control_L}}));
}

TEST_F(KeyWindowsE2e, AHeldKeyRepeatsOnlyAsTheProgramRepeatsItAndComesUpWhenTheTabletGoes) {
  TFocusedWindow focused;
  focused.Focus();
  // Key 3 is Space: held for 2 s, it goes down at once and again every
  // 100 ms from 1000 ms on; the X server adds no repeats of its own (it
  // would from 660 ms on, every 40 ms).
  emulator->Send("keys 8");
  emulator->Send("wait 2000");
  emulator->Send("keys 0");
  const auto held = focused.Keys(4500);
  const std::vector<Time> presses = PressesOf(held, XK_space);
  ASSERT_GE(presses.size(), 2u);
  EXPECT_GE(presses[1] - presses[0], 950u) << "a repeat before the program's first one";
  for (size_t i = 2; i < presses.size(); ++i) EXPECT_GE(presses[i] - presses[i - 1], 80u);
  EXPECT_LE(presses.size(), 12u);
  ASSERT_FALSE(held.empty());
  EXPECT_FALSE(held.back().Press);

  // Held when the tablet is unplugged: it comes up, and nothing follows.
  emulator->Send("keys 8");
  emulator->Send("wait 200");
  emulator->Send("unplug");
  const auto unplugged = focused.Keys(2500);
  ASSERT_EQ(unplugged.size(), 2u);
  EXPECT_TRUE(unplugged[0].Press);
  EXPECT_FALSE(unplugged[1].Press);
  EXPECT_EQ(unplugged[1].Sym, XK_space);
}

TEST_F(KeyWindowsE2e, TheRotationChosenInTheWindowReachesTheTabletsMemory) {
  const unsigned long window =
      OpenFromPanel(89 + 60, 448 + 18, "TSetRotate", "SetRotate", 666, 10, 10, kSkyBlue);
  ASSERT_NE(window, 0u);
  // The list has the keyboard: "0" -> "90" -> "270" -> "180".
  for (int i = 0; i < 3; ++i) input->Key("Down");
  Click(window, 350 + 59, 178 + 36);
  EXPECT_TRUE(WaitUntil([&] { return StoredRotation() == 3; }));
  Click(window, 622 + 19, 2 + 19);
  EXPECT_TRUE(WaitUntil([&] { return !x11->Viewable(window); }));
  EXPECT_TRUE(x11->Viewable(x11->Find(kPanelClass, kPanelTitle)));
}

}  // namespace
}  // namespace vd
