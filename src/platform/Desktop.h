#pragma once
// The desktop outside the program: other programs' windows and processes,
// window messages between them, the foreground, the cursor, the monitors and
// the window-event hook. A port with the Windows calls' names and meanings;
// another back end maps windows, processes and messages onto its own
// (an X11 window id, its _NET_WM_PID, a ClientMessage).
//
// Coordinates follow the Windows convention: pixels of the virtual desktop,
// the primary monitor's top-left corner at 0,0 (so a monitor left of or above
// the primary has negative coordinates).

#include <cstdint>
#include <functional>
#include <string>

namespace vd {

// A window or a process as the other programs know it; 0 is none. Both are
// 32-bit on the wire (the shared block and message parameters hold 4 bytes).
using WindowHandle = uint32_t;
using ProcessId = uint32_t;

struct TScreenRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const TScreenRect&, const TScreenRect&) = default;
};

struct TMonitorInfo {
  TScreenRect Bounds;
  bool Primary = false;
  friend bool operator==(const TMonitorInfo&, const TMonitorInfo&) = default;
};

namespace WindowMessages {
constexpr uint32_t DisplayChange = 0x7E;  // WM_DISPLAYCHANGE, sent to the program's message windows
constexpr uint32_t User = 1024;           // WM_USER
}  // namespace WindowMessages

namespace WinEvents {
constexpr uint32_t Foreground = 3;    // EVENT_SYSTEM_FOREGROUND
constexpr uint32_t CaptureStart = 8;  // EVENT_SYSTEM_CAPTURESTART
constexpr uint32_t MinimizeEnd = 23;  // EVENT_SYSTEM_MINIMIZEEND
}  // namespace WinEvents

class Desktop {
 public:
  using HookId = uint32_t;
  // A message that reached one of the program's own windows.
  using MessageHandler = std::function<void(uint32_t message, uint32_t wParam, uint32_t lParam)>;
  using WinEventHandler = std::function<void(uint32_t event)>;

  virtual ~Desktop() = default;

  // --- Messages. Safe from any thread. ---
  // RegisterWindowMessageA: the same name gives the same identifier in every
  // process (0xC000..0xFFFF); 0 when the registration failed.
  virtual uint32_t RegisterWindowMessageA(const std::string& name) = 0;
  // SendNotifyMessageA to a window of another process: queued, never waits
  // for the receiver. False when the window does not exist.
  virtual bool SendNotifyMessageA(WindowHandle window, uint32_t message, uint32_t wParam,
                                  uint32_t lParam) = 0;
  virtual bool PostMessageA(WindowHandle window, uint32_t message, uint32_t wParam, uint32_t lParam) = 0;
  // The top-level window with exactly this class name and text; 0 when none.
  virtual WindowHandle FindWindowA(const std::string& className, const std::string& text) = 0;

  // --- The program's own message windows. Main thread only. ---
  // Creates a window that other programs find by className and text and
  // whose messages (registered ones, numbered ones such as 1124, and
  // DisplayChange) reach onMessage on the main thread, in the order sent.
  virtual WindowHandle CreateMessageWindow(const std::string& className, const std::string& text,
                                           MessageHandler onMessage) = 0;
  // Once this returns, onMessage is not called again.
  virtual void DestroyMessageWindow(WindowHandle window) = 0;

  // --- Windows and processes. Safe from any thread. ---
  virtual WindowHandle GetForegroundWindow() = 0;
  // The cursor position in virtual-desktop pixels.
  virtual void GetCursorPos(int32_t& x, int32_t& y) = 0;
  virtual WindowHandle WindowFromPoint(int32_t x, int32_t y) = 0;
  // GetWindowThreadProcessId's process: 0 when the window does not exist or
  // its process is unknown.
  virtual ProcessId GetWindowThreadProcessId(WindowHandle window) = 0;
  virtual bool IsWindow(WindowHandle window) = 0;

  // --- Monitors. Safe from any thread; read afresh at each call. ---
  virtual int32_t MonitorCount() = 0;
  // Monitor index (0-based, in the system's stable order); false when there
  // is no such monitor (any more).
  virtual bool GetMonitor(int32_t index, TMonitorInfo& monitor) = 0;
  // The bounding rectangle of all monitors.
  virtual TScreenRect VirtualDesktop() = 0;
  // The primary screen's width and height (GetSystemMetrics SM_CXSCREEN, SM_CYSCREEN).
  virtual void PrimaryScreenSize(int32_t& width, int32_t& height) = 0;

  // --- Window-event hook (SetWinEventHook, out of context). Main thread only. ---
  // onEvent runs on the main thread for every event in minEvent..maxEvent of
  // any process; 0 when the hook could not be installed.
  virtual HookId SetWinEventHook(uint32_t minEvent, uint32_t maxEvent, WinEventHandler onEvent) = 0;
  // Once this returns, onEvent is not called again.
  virtual void UnhookWinEvent(HookId hook) = 0;
};

}  // namespace vd
