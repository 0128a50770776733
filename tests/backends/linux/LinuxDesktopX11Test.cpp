// gtest before Xlib, whose None would clash with gtest's.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "VidedaDozavorPen.h"
#include "backends/linux/LinuxDesktop.h"
#include "backends/sim/SimClock.h"
#include "backends/sim/SimEventLoop.h"
#include "support/Process.h"
#include "support/XServer.h"

namespace vd {
namespace {

struct TReceived {
  uint32_t message, wParam, lParam;
  friend bool operator==(const TReceived&, const TReceived&) = default;
};

// A private server, the desktop on it with the main window, and a second
// connection that plays the other programs (and the window manager).
class LinuxDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VD_NEED_X_SERVER(server);
    desktop = std::make_unique<LinuxDesktop>(loop, server.Name().c_str());
    ASSERT_TRUE(desktop->Valid());
    other = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(other, nullptr);
    dataMessage = desktop->RegisterWindowMessageA(pen::kDataMessageName);
    main = desktop->CreateMessageWindow(pen::kMainWindowClass, pen::kMainWindowText,
                                        [this](uint32_t m, uint32_t w, uint32_t l) {
                                          received.push_back({m, w, l});
                                        });
  }
  void TearDown() override {
    desktop.reset();
    if (other != nullptr) XCloseDisplay(other);
  }

  // Runs posted calls until count messages arrived (bounded, not a timer).
  void WaitForMessages(size_t count) {
    while (received.size() < count && loop.WaitForPosted(1, std::chrono::seconds(5))) {
    }
  }
  void WaitForEvents(size_t count) {
    while (events.size() < count && loop.WaitForPosted(1, std::chrono::seconds(5))) {
    }
  }
  Window CreateWindow(int x, int y, unsigned width, unsigned height, long pid = 0) {
    const Window w = XCreateSimpleWindow(other, DefaultRootWindow(other), x, y, width, height, 0, 0, 0);
    if (pid != 0) SetCardinal(w, "_NET_WM_PID", XA_CARDINAL, {pid});
    return w;
  }
  void SetCardinal(Window w, const char* property, Atom type, std::vector<long> values) {
    XChangeProperty(other, w, XInternAtom(other, property, False), type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
    XSync(other, False);
  }
  void SendRaw(Window to, Atom type, int format, long wParam, long lParam, long number) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = to;
    e.xclient.message_type = type;
    e.xclient.format = format;
    e.xclient.data.l[0] = wParam;
    e.xclient.data.l[1] = lParam;
    e.xclient.data.l[2] = number;
    XSendEvent(other, to, False, NoEventMask, &e);
    XSync(other, False);
  }

  TXServer server;
  SimClock clock;
  SimEventLoop loop{clock};
  std::unique_ptr<LinuxDesktop> desktop;
  Display* other = nullptr;
  uint32_t dataMessage = 0;
  WindowHandle main = 0;
  std::vector<TReceived> received;
  std::vector<uint32_t> events;
};

void Click(Display* d, unsigned button) {
  XTestFakeButtonEvent(d, button, True, CurrentTime);
  XTestFakeButtonEvent(d, button, False, CurrentTime);
  XSync(d, False);
}

TEST_F(LinuxDesktopTest, AClientProcessFindsTheMainWindowRegistersAndIsNotified) {
  EXPECT_EQ(desktop->FindWindowA(pen::kMainWindowClass, pen::kMainWindowText), main);
  EXPECT_EQ(desktop->FindWindowA(pen::kMainWindowClass, "another text"), 0u);
  EXPECT_EQ(desktop->FindWindowA("TOther", pen::kMainWindowText), 0u);

  TProcess client("vd_x11_message_client", {.OutputPipe = true, .Environment = {{"DISPLAY", server.Name()}}});
  ASSERT_TRUE(client.Started());
  FILE* lines = client.Output();
  unsigned long clientWindow = 0;
  long clientPid = 0;
  ASSERT_EQ(fscanf(lines, "window %lu pid %ld", &clientWindow, &clientPid), 2);

  WaitForMessages(2);
  const uint32_t window = static_cast<uint32_t>(clientWindow), pid = static_cast<uint32_t>(clientPid);
  EXPECT_EQ(received, (std::vector<TReceived>{{dataMessage, window, pid}, {1124, 1, 2}}));
  EXPECT_TRUE(desktop->IsWindow(window));
  EXPECT_EQ(desktop->GetWindowThreadProcessId(window), pid);

  EXPECT_TRUE(desktop->SendNotifyMessageA(window, dataMessage, 7, pen::kNewPacket));
  unsigned wParam = 0, lParam = 0;
  EXPECT_EQ(fscanf(lines, " notified %u %u", &wParam, &lParam), 2);
  EXPECT_EQ(wParam, 7u);
  EXPECT_EQ(lParam, pen::kNewPacket);
  const int status = client.Kill(0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(LinuxDesktopTest, BogusWindowsAndMessagesAreAnsweredWithoutHarm) {
  const Window gone = CreateWindow(0, 0, 10, 10);
  XDestroyWindow(other, gone);
  XSync(other, False);
  for (const uint32_t bogus : {0u, 1u, 0x7FFFFFFu, 0xFFFFFFFFu, static_cast<uint32_t>(gone)}) {
    EXPECT_FALSE(desktop->SendNotifyMessageA(bogus, dataMessage, 1, 2)) << bogus;
    EXPECT_FALSE(desktop->PostMessageA(bogus, 1124, 1, 2)) << bogus;
    EXPECT_FALSE(desktop->IsWindow(bogus)) << bogus;
    EXPECT_EQ(desktop->GetWindowThreadProcessId(bogus), 0u) << bogus;
  }
  // An identifier in the registered range that was never handed out.
  EXPECT_FALSE(desktop->SendNotifyMessageA(main, 0xC123, 1, 2));

  // Client messages that are not ours reach nobody; the good one after them does.
  const Atom data = XInternAtom(other, pen::kDataMessageName, False);
  const Atom numbered = XInternAtom(other, pen::kNumberedMessageAtom, False);
  SendRaw(main, XInternAtom(other, "SOMEONE_ELSES_MESSAGE", False), 32, 1, 2, 0);
  SendRaw(main, data, 8, 1, 2, 0);
  SendRaw(main, numbered, 32, 1, 2, 0);       // no number
  SendRaw(main, numbered, 32, 1, 2, 0xC000);  // a number posing as a registered message
  // Closing, destruction, session end and display changes come from the
  // window system itself, never from another client; 1123 and 1127 are no
  // message of the program.
  for (long number : {2, 16, 17, 0x7E, 1123, 1127}) SendRaw(main, numbered, 32, 0, 0, number);
  SendRaw(main, numbered, 32, -1, 0x80000000L, 1125);
  WaitForMessages(1);
  loop.RunPending();
  EXPECT_EQ(received, (std::vector<TReceived>{{1125, 0xFFFFFFFFu, 0x80000000u}}));

  // A message to the program's own window takes the same road.
  EXPECT_TRUE(desktop->PostMessageA(main, 1126, 3, 4));
  WaitForMessages(2);
  EXPECT_EQ(received.back(), (TReceived{1126, 3, 4}));
  desktop->DestroyMessageWindow(main);
  EXPECT_FALSE(desktop->IsWindow(main));
}

TEST_F(LinuxDesktopTest, RegisteredMessagesAreStablePerNameAndNeverNumbered) {
  EXPECT_GE(dataMessage, 0xC000u);
  EXPECT_LE(dataMessage, 0xFFFFu);
  EXPECT_EQ(desktop->RegisterWindowMessageA(pen::kDataMessageName), dataMessage);
  const uint32_t flag = desktop->RegisterWindowMessageA(pen::kFlagMessageName);
  EXPECT_NE(flag, dataMessage);
  EXPECT_EQ(desktop->RegisterWindowMessageA(""), 0u);
  // Another instance on the same server names the same atom on the wire.
  SimEventLoop otherLoop{clock};
  LinuxDesktop second(otherLoop, server.Name().c_str());
  const uint32_t secondFlag = second.RegisterWindowMessageA(pen::kFlagMessageName);
  EXPECT_TRUE(second.SendNotifyMessageA(main, secondFlag, 9, 0));
  WaitForMessages(1);
  EXPECT_EQ(received, (std::vector<TReceived>{{flag, 9, 0}}));
}

TEST_F(LinuxDesktopTest, HookEventsFollowTheActiveWindowRestoresAndPresses) {
  const Desktop::HookId hook = desktop->SetWinEventHook(WinEvents::Foreground, WinEvents::MinimizeEnd,
                                                        [this](uint32_t e) { events.push_back(e); });
  ASSERT_NE(hook, 0u);
  const Window root = DefaultRootWindow(other);
  const Window a = CreateWindow(0, 0, 100, 100, 4242), b = CreateWindow(200, 0, 100, 100, 4343);
  // The test plays the window manager: a is shown, b iconic; it manages both and activates a.
  const Atom wmState = XInternAtom(other, "WM_STATE", False);
  SetCardinal(a, "WM_STATE", wmState, {1, 0});
  SetCardinal(b, "WM_STATE", wmState, {3, 0});
  SetCardinal(root, "_NET_CLIENT_LIST", XA_WINDOW, {static_cast<long>(a), static_cast<long>(b)});
  SetCardinal(root, "_NET_ACTIVE_WINDOW", XA_WINDOW, {static_cast<long>(a)});
  WaitForEvents(1);
  EXPECT_EQ(events, (std::vector<uint32_t>{WinEvents::Foreground}));
  EXPECT_EQ(desktop->GetForegroundWindow(), a);
  EXPECT_EQ(desktop->GetWindowThreadProcessId(desktop->GetForegroundWindow()), 4242u);

  // The desktop reads a property when it learns of its change, so each
  // change is waited for before the next one.
  SetCardinal(a, "WM_STATE", wmState, {1, 0});  // normal again, not restored: no event
  SetCardinal(b, "WM_STATE", wmState, {1, 0});  // restored
  WaitForEvents(2);
  SetCardinal(a, "_NET_ACTIVE_WINDOW", XA_WINDOW, {0});                        // not on the root: no event
  SetCardinal(root, "_NET_ACTIVE_WINDOW", XA_WINDOW, {static_cast<long>(a)});  // unchanged: no event
  SetCardinal(root, "_NET_ACTIVE_WINDOW", XA_WINDOW, {static_cast<long>(b)});
  WaitForEvents(3);
  EXPECT_EQ(events,
            (std::vector<uint32_t>{WinEvents::Foreground, WinEvents::MinimizeEnd, WinEvents::Foreground}));

  // A press of a pointer button raises capture start; wheel steps do not.
  Click(other, 4);
  Click(other, 1);
  WaitForEvents(4);
  EXPECT_EQ(events.back(), WinEvents::CaptureStart);
  EXPECT_EQ(events.size(), 4u);

  // Unhooked: the next change reaches nobody, including a call still queued.
  SetCardinal(root, "_NET_ACTIVE_WINDOW", XA_WINDOW, {static_cast<long>(a)});
  desktop->UnhookWinEvent(hook);
  loop.WaitForPosted(1, std::chrono::seconds(1));
  EXPECT_EQ(events.size(), 4u);
}

TEST_F(LinuxDesktopTest, WithoutAWindowManagerTheFocusIsTheForeground) {
  const Window top = CreateWindow(0, 0, 300, 300, 77);
  const Window inner = XCreateSimpleWindow(other, top, 10, 10, 50, 50, 0, 0, 0);
  XMapWindow(other, top);
  XMapWindow(other, inner);
  XSync(other, False);
  XSetInputFocus(other, inner, RevertToParent, CurrentTime);
  XSync(other, False);
  EXPECT_EQ(desktop->GetForegroundWindow(), top);
  XSetInputFocus(other, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(other, False);
  EXPECT_EQ(desktop->GetForegroundWindow(), 0u);
}

TEST_F(LinuxDesktopTest, WindowFromPointFindsTheApplicationWindowUnderTheCursor) {
  const Window plain = CreateWindow(100, 100, 200, 200, 11);
  // A window manager's frame holding the managed window, marked by WM_STATE.
  const Window frame = CreateWindow(400, 100, 300, 300);
  const Window managed = XCreateSimpleWindow(other, frame, 0, 20, 300, 280, 0, 0, 0);
  SetCardinal(managed, "WM_STATE", XInternAtom(other, "WM_STATE", False), {1, 0});
  for (Window w : {plain, frame, managed}) XMapWindow(other, w);
  XWarpPointer(other, None, DefaultRootWindow(other), 0, 0, 0, 0, 150, 160);
  XSync(other, False);

  int32_t x = 0, y = 0;
  desktop->GetCursorPos(x, y);
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 160);
  const struct {
    int32_t x, y;
    Window expected;
  } cases[] = {{150, 160, plain}, {450, 200, managed}, {450, 105, frame}, {5, 5, 0}, {-50, 20, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(desktop->WindowFromPoint(c.x, c.y), c.expected) << c.x << "," << c.y;
  }
  EXPECT_EQ(desktop->FindWindowA("TNobody", ""), 0u);
}

TEST_F(LinuxDesktopTest, MonitorsAreTheServersInTheWindowsConvention) {
  ASSERT_EQ(desktop->MonitorCount(), 1);
  TMonitorInfo m;
  ASSERT_TRUE(desktop->GetMonitor(0, m));
  EXPECT_EQ(m, (TMonitorInfo{{0, 0, 1920, 1080}, true}));
  EXPECT_FALSE(desktop->GetMonitor(1, m));
  EXPECT_FALSE(desktop->GetMonitor(-1, m));
  EXPECT_EQ(desktop->VirtualDesktop(), (TScreenRect{0, 0, 1920, 1080}));
  int32_t width = 0, height = 0;
  desktop->PrimaryScreenSize(width, height);
  EXPECT_EQ(width, 1920);
  EXPECT_EQ(height, 1080);
}

TEST_F(LinuxDesktopTest, AChangeOfTheMonitorsReachesTheMessageWindowsAndOthersDoNot) {
  const Window root = DefaultRootWindow(other);
  XRRScreenResources* resources = XRRGetScreenResources(other, root);
  ASSERT_NE(resources, nullptr);
  ASSERT_GE(resources->noutput, 1);
  const RROutput output = resources->outputs[0];
  XRRFreeScreenResources(resources);

  // The only output made primary: RandR reports a change, the monitors are
  // as they were. A message sent after it comes once the report was handled.
  XRRSetOutputPrimary(other, root, output);
  SendRaw(main, XInternAtom(other, pen::kNumberedMessageAtom, False), 32, 0, 0, 1124);
  WaitForMessages(1);

  // A second monitor, made primary, right of the screen's origin; the
  // output's monitor is then left of it, at negative coordinates.
  XRRMonitorInfo* side = XRRAllocateMonitor(other, 0);
  side->name = XInternAtom(other, "SIDE", False);
  side->x = 1280;
  side->width = 640;
  side->height = 1080;
  side->mwidth = 160;
  side->mheight = 270;
  side->primary = True;
  XRRSetMonitor(other, root, side);
  XFree(side);
  XRRSetOutputPrimary(other, root, None);
  XSync(other, False);
  const TReceived change{WindowMessages::DisplayChange, 32, (1080u << 16) | 640u};
  while (std::find(received.begin(), received.end(), change) == received.end() &&
         loop.WaitForPosted(1, std::chrono::seconds(5))) {
  }
  for (const TReceived& r : received) {
    if (r.message == WindowMessages::DisplayChange) {
      EXPECT_EQ(r, change);
    }
  }
  ASSERT_NE(std::find(received.begin(), received.end(), change), received.end());
  ASSERT_EQ(desktop->MonitorCount(), 2);
  TMonitorInfo first, second;
  ASSERT_TRUE(desktop->GetMonitor(0, first));
  ASSERT_TRUE(desktop->GetMonitor(1, second));
  EXPECT_EQ(first, (TMonitorInfo{{0, 0, 640, 1080}, true}));
  EXPECT_EQ(second, (TMonitorInfo{{-1280, 0, 1920, 1080}, false}));
  EXPECT_EQ(desktop->VirtualDesktop(), (TScreenRect{-1280, 0, 1920, 1080}));
  // Desktop coordinates follow: the root point 1300,10 is 20,10 of the primary.
  XWarpPointer(other, None, root, 0, 0, 0, 0, 1300, 10);
  XSync(other, False);
  int32_t x = 0, y = 0;
  desktop->GetCursorPos(x, y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 10);
}

}  // namespace
}  // namespace vd
