// Handwriting input as a user meets it, on an X server with a window
// manager: the pen resting on the side bar opens the handwriting window, the
// ink written there is recognised, and the text is typed into the editor that
// keeps the keyboard focus throughout.

// gtest before Xlib, whose None would clash with gtest's.
#include "ProgramFixture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

#include "core/Unicode.h"

namespace vd {
namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 800;  // the fixture's X server

struct TPoint {
  int X, Y;
};
struct TRect {
  int Left, Top, Width, Height;
};

// Windows of other clients may go away between a query and the next (the
// window manager's frames, the program's windows): such an error only means
// that window is no longer there.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

class HandwritingE2e : public ProgramE2e {
 protected:
  void SetUp() override {
    ProgramE2e::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!std::filesystem::exists("/usr/bin/openbox")) GTEST_SKIP() << "needs openbox";
    x = XOpenDisplay(xserver.Name().c_str());
    ASSERT_NE(x, nullptr);
    previousHandler = XSetErrorHandler(IgnoreXErrors);
    // Started by a shell, as a session starts it: spawned directly it
    // sometimes never gets round to managing the first window.
    wm = std::make_unique<TProcess>(
        "/bin/sh", TProcessOptions{.Args = {"-c", "exec openbox --sm-disable"}, .QuietErrors = true});
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    ASSERT_TRUE(WaitUntil([&] { return RootHas(check); }));
    OpenEditor();
  }
  void TearDown() override {
    program.reset();
    if (x != nullptr) {
      XCloseDisplay(x);
      XSetErrorHandler(previousHandler);
    }
    wm.reset();
    ProgramE2e::TearDown();
  }

  bool RootHas(Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(x, DefaultRootWindow(x), property, 0, 1, False, AnyPropertyType, &type, &format,
                       &count, &after, &data);
    if (data != nullptr) XFree(data);
    return count > 0;
  }

  // A plain window that takes the keyboard focus and records what is typed.
  void OpenEditor() {
    editor = XCreateSimpleWindow(x, DefaultRootWindow(x), 1200, 100, 500, 300, 0, 0, WhitePixel(x, 0));
    XStoreName(x, editor, "editor");
    XSelectInput(x, editor, KeyPressMask | StructureNotifyMask);
    // A map request that comes while the window manager is still starting
    // may go unanswered: ask again.
    bool mapped = false;
    for (int attempt = 0; attempt < 10 && !mapped; ++attempt) {
      XMapWindow(x, editor);
      mapped = WaitUntil(
          [&] {
            XWindowAttributes a{};
            return XGetWindowAttributes(x, editor, &a) != 0 && a.map_state == IsViewable;
          },
          1000);
    }
    ASSERT_TRUE(mapped);
    ASSERT_TRUE(WaitUntil([&] {
      XSetInputFocus(x, editor, RevertToPointerRoot, CurrentTime);
      XSync(x, False);
      return Focused();
    }));
  }
  bool Focused() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    return focus == editor;
  }
  // The events that came, the keys typed into the editor as their characters.
  void Pump() {
    while (XPending(x) > 0) {
      XEvent e;
      XNextEvent(x, &e);
      if (e.type == MappingNotify) XRefreshKeyboardMapping(&e.xmapping);
      if (e.type != KeyPress || e.xkey.window != editor) continue;
      const KeySym keysym = XLookupKeysym(&e.xkey, 0);
      if (keysym >= 0x1000100 && keysym <= 0x110FFFF) {
        AppendUtf8(typed, static_cast<char32_t>(keysym - 0x1000000));
      } else if (keysym >= 0x20 && keysym <= 0xFF) {
        AppendUtf8(typed, static_cast<char32_t>(keysym));
      }
    }
  }
  std::string Typed() {
    Pump();
    return typed;
  }

  // A top-level window of the program by its class, once it shows; 0 before.
  Window Shown(const char* className) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // The window manager may have put it into a frame of its own.
    std::vector<Window> level{DefaultRootWindow(x)};
    for (int depth = 0; depth < 3 && found == 0; ++depth) {
      std::vector<Window> next;
      for (Window w : level) {
        if (XQueryTree(x, w, &root, &parent, &children, &count) == 0) continue;
        for (unsigned i = 0; i < count && found == 0; ++i) {
          XClassHint hint{};
          if (XGetClassHint(x, children[i], &hint) != 0) {
            if (std::string(hint.res_class) == className) found = children[i];
            XFree(hint.res_name);
            XFree(hint.res_class);
          }
          next.push_back(children[i]);
        }
        if (children != nullptr) XFree(children);
      }
      level = std::move(next);
    }
    if (found == 0) return 0;
    XWindowAttributes a{};
    return XGetWindowAttributes(x, found, &a) != 0 && a.map_state == IsViewable ? found : 0;
  }
  TRect ScreenRect(Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(x, w, &a);
    int left = 0, top = 0;
    Window child = 0;
    XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    return {left, top, a.width, a.height};
  }

  // One pen report at a screen point, and the pointer there, as the tablet
  // moves both.
  void PenAt(int sx, int sy, int pressure = 0) {
    PenReport(sx, sy, pressure);
    PointerTo(sx, sy);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  void PenReport(int sx, int sy, int pressure = 0) {
    emulator->Send("pen " + std::to_string(sx * 4096 / kScreenWidth) + " " +
                   std::to_string(sy * 4096 / kScreenHeight) + " " + std::to_string(pressure));
  }
  void PointerTo(int sx, int sy) {
    XTestFakeMotionEvent(x, -1, sx, sy, CurrentTime);
    XFlush(x);
  }
  // A stroke through the points, with the tip down.
  void Stroke(std::initializer_list<TPoint> points) {
    const TPoint* previous = nullptr;
    for (const TPoint& p : points) {
      if (previous == nullptr) {
        PenAt(p.X, p.Y, 0);
        XTestFakeButtonEvent(x, 1, True, CurrentTime);
        EXPECT_TRUE(Focused());
      } else {
        for (int step = 1; step <= 10; ++step) {
          PenAt(previous->X + (p.X - previous->X) * step / 10, previous->Y + (p.Y - previous->Y) * step / 10,
                1200);
        }
      }
      previous = &p;
    }
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    PenAt(previous->X, previous->Y, 0);
  }
  // A press of the handwriting window's button whose left edge is right - fromRight.
  void PressButton(const TRect& window, int fromRight) {
    PenAt(window.Left + window.Width - fromRight + 30, window.Top + window.Height - 24);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XFlush(x);
  }

  // The result label (yellow on the dark bar) shows a recognised text.
  bool ResultShown(const TRect& window) {
    XImage* image = XGetImage(x, DefaultRootWindow(x), window.Left + 5, window.Top + window.Height - 40, 200,
                              36, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    bool yellow = false;
    for (int py = 0; py < image->height && !yellow; ++py) {
      for (int px = 0; px < image->width && !yellow; ++px) {
        const unsigned long pixel = XGetPixel(image, px, py);
        yellow = (pixel >> 16 & 0xFF) > 200 && (pixel >> 8 & 0xFF) > 200 && (pixel & 0xFF) < 80;
      }
    }
    XDestroyImage(image);
    return yellow;
  }

  Display* x = nullptr;
  XErrorHandler previousHandler = nullptr;
  std::unique_ptr<TProcess> wm;
  Window editor = 0;
  std::string typed;
};

TEST_F(HandwritingE2e, ThePenOnTheSideBarOpensTheWindowAndWrittenCharactersAreTypedIntoTheEditor) {
  WriteRegistry(0);
  StartTablet();
  StartProgram();
  ASSERT_TRUE(WaitForConnection(1));
  // The pen reporting shows and arms the strip (the pointer kept off it a while).
  PointerTo(100, kScreenHeight / 2);
  ASSERT_TRUE(WaitUntil([&] {
    PenReport(4, kScreenHeight / 2);
    return Shown("TFormSideBar") != 0;
  }));
  for (int i = 0; i < 5; ++i) PenReport(4, kScreenHeight / 2);
  // The pen resting on the strip, the cursor with it: once the strip is armed,
  // it hides and the window opens 300 ms later.
  const auto touched = std::chrono::steady_clock::now();
  Window form = 0;
  int jitter = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        PenAt(4 + (++jitter & 1), kScreenHeight / 2);
        return (form = Shown("TFormWrite")) != 0;
      },
      5000));
  EXPECT_GE(std::chrono::steady_clock::now() - touched, std::chrono::milliseconds(300));
  EXPECT_EQ(Shown("TFormSideBar"), 0u);
  EXPECT_TRUE(Focused());

  // 十 on the writing panel, then Send.
  const TRect r = ScreenRect(form);
  const int left = r.Left + 60, top = r.Top + 30 + 40, size = 160;
  Stroke({{left, top + size / 2}, {left + size, top + size / 2}});
  Stroke({{left + size / 2, top}, {left + size / 2, top + size}});
  ASSERT_TRUE(WaitUntil([&] {
    PenAt(left + size + 20, top);
    return ResultShown(r);
  }));
  PressButton(r, 65);
  EXPECT_TRUE(WaitUntil(
      [&] {
        PenAt(left + size + 20, top);
        return Typed() == "十";
      },
      10000))
      << Typed();
  EXPECT_TRUE(Focused());

  // 一, and the pen leaves: the window hides by itself and types it.
  Stroke({{left, top + size / 2}, {left + size, top + size / 2}});
  ASSERT_TRUE(WaitUntil([&] {
    PenAt(left + size + 20, top);
    return ResultShown(r);
  }));
  PenAt(kScreenWidth - 10, 10);
  const auto left_ = std::chrono::steady_clock::now();
  EXPECT_TRUE(WaitUntil([&] { return Shown("TFormWrite") == 0; }, 5000));
  EXPECT_GE(std::chrono::steady_clock::now() - left_, std::chrono::milliseconds(400));
  EXPECT_TRUE(WaitUntil([&] { return Typed() == "十一"; }, 5000)) << Typed();
  EXPECT_TRUE(Focused());
}

}  // namespace
}  // namespace vd
