#pragma once
// The Desktop port on X11. A window is an X11 window id, a process the
// window's _NET_WM_PID, a message a ClientMessage (see X11Messages.h), the
// foreground _NET_ACTIVE_WINDOW, the monitors XRandR's.
//
// Two connections: one for the calls that may come from any thread (each
// call holds its lock), and one owned by the desktop's event thread, which
// creates the program's message windows (messages sent without an event mask
// reach the window's creator) and turns what the server reports into
// messages, hook events and display changes, posted to the main thread.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "backends/linux/X11Display.h"
#include "backends/linux/X11Messages.h"
#include "backends/linux/X11Monitors.h"
#include "platform/Desktop.h"
#include "platform/EventLoop.h"

namespace vd {

class LinuxDesktop final : public Desktop {
 public:
  // displayName nullptr: $DISPLAY. Without a server every call answers
  // "none" and nothing is delivered.
  explicit LinuxDesktop(EventLoop& loop, const char* displayName = nullptr);
  ~LinuxDesktop() override;

  bool Valid() const { return query_.Valid() && events_.Valid(); }
  // Shared with the input back end, which places absolute moves by it.
  TX11Monitors& Monitors() { return monitors_; }

  uint32_t RegisterWindowMessageA(const std::string& name) override;
  bool SendNotifyMessageA(WindowHandle window, uint32_t message, uint32_t wParam, uint32_t lParam) override;
  bool PostMessageA(WindowHandle window, uint32_t message, uint32_t wParam, uint32_t lParam) override;
  WindowHandle FindWindowA(const std::string& className, const std::string& text) override;
  WindowHandle CreateMessageWindow(const std::string& className, const std::string& text,
                                   MessageHandler onMessage) override;
  void DestroyMessageWindow(WindowHandle window) override;
  WindowHandle GetForegroundWindow() override;
  void GetCursorPos(int32_t& x, int32_t& y) override;
  WindowHandle WindowFromPoint(int32_t x, int32_t y) override;
  ProcessId GetWindowThreadProcessId(WindowHandle window) override;
  bool IsWindow(WindowHandle window) override;
  int32_t MonitorCount() override;
  bool GetMonitor(int32_t index, TMonitorInfo& monitor) override;
  TScreenRect VirtualDesktop() override;
  void PrimaryScreenSize(int32_t& width, int32_t& height) override;
  HookId SetWinEventHook(uint32_t minEvent, uint32_t maxEvent, WinEventHandler onEvent) override;
  void UnhookWinEvent(HookId hook) override;

 private:
  // What posted calls reach on the main thread; they hold it weakly, so a
  // call still queued when the desktop is gone does nothing.
  struct TDelivery {
    struct THook {
      uint32_t minEvent, maxEvent;
      WinEventHandler onEvent;
    };
    std::mutex mutex;
    std::map<WindowHandle, MessageHandler> windows;
    std::map<HookId, THook> hooks;
    HookId nextHook = 1;
  };

  bool Send(WindowHandle window, uint32_t message, uint32_t wParam, uint32_t lParam);

  // --- Event thread (LinuxDesktopEvents.cpp). ---
  void SelectEvents();
  void RunEvents();
  void Wake();
  void HandleEvent(XEvent& event, bool& displayChanged);
  void HandlePropertyChange(const XPropertyEvent& event);
  // Reads the layout again after a RandR notification; true when it differs
  // from the one last announced (which it then becomes).
  bool LayoutChanged();
  void TrackClients();
  void RaiseWinEvent(uint32_t event);
  void PostMessage(WindowHandle window, const TWindowMessage& message);
  void PostDisplayChange();

  EventLoop& loop_;
  TX11Display query_;
  TX11Display events_;
  TX11Monitors monitors_;
  TX11Messages messages_;
  std::shared_ptr<TDelivery> delivery_ = std::make_shared<TDelivery>();

  int wakeFd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  // Event thread only.
  int randrEventBase_ = -1;
  int inputOpcode_ = -1;
  uint32_t lastActive_ = 0;
  std::unordered_map<::Window, bool> clientIconic_;  // managed windows: iconic now?
  // The layout of the last display change told (or the first one read):
  // RandR also reports changes that leave the monitors as they were.
  TDesktopLayout announced_;
};

}  // namespace vd
