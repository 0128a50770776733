#pragma once
// A virtual desktop: windows of virtual processes stacked in z-order, a
// movable cursor, a foreground window, a configurable monitor layout and the
// window-event hook. Every message sent or posted to a window is recorded;
// messages to the program's own message windows are also delivered through
// the event loop, on the main thread. Win events and display changes are
// raised by the test on the main thread.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "platform/EventLoop.h"

namespace vd {

class SimDesktop final : public Desktop {
 public:
  struct TMessage {
    enum class Kind { Notify, Post } kind;
    WindowHandle window;
    uint32_t message, wParam, lParam;
    friend bool operator==(const TMessage&, const TMessage&) = default;
  };

  // One 1920 x 1080 primary monitor until SetMonitors.
  explicit SimDesktop(EventLoop& loop);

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

  // --- Test driving. ---
  // A top-level window of process pid on top of the others; not foreground.
  WindowHandle CreateWindow(ProcessId pid, TScreenRect bounds, std::string className = "",
                            std::string text = "");
  void DestroyWindow(WindowHandle window);
  // Makes window the foreground and raises event 3 (main thread).
  void SetForeground(WindowHandle window);
  // Changes the foreground without any event, as a capture may reveal later.
  void SetForegroundQuietly(WindowHandle window);
  void SetCursorPos(int32_t x, int32_t y);
  // Raises a window event for every hook whose range holds it (main thread).
  void RaiseWinEvent(uint32_t event);
  // Replaces the monitors (in system order) and sends DisplayChange to every
  // message window. The first primary one, or the first, is the primary.
  void SetMonitors(std::vector<TMonitorInfo> monitors);
  // Makes every later registration fail (identifier 0).
  void FailRegistrations(bool fail);

  std::vector<TMessage> Messages() const;
  std::vector<TMessage> MessagesTo(WindowHandle window) const;
  // Forgets the recorded messages (keeps the storage).
  void ClearMessages();
  size_t HookCount() const;

 private:
  struct TWindow {
    ProcessId pid = 0;
    TScreenRect bounds;
    std::string className, text;
    MessageHandler onMessage;  // set for the program's message windows
    uint64_t z = 0;
  };
  struct THook {
    uint32_t minEvent, maxEvent;
    WinEventHandler onEvent;
  };
  bool Deliver(TMessage::Kind kind, WindowHandle window, uint32_t message, uint32_t wParam, uint32_t lParam);

  EventLoop& loop_;
  mutable std::mutex mutex_;
  std::map<std::string, uint32_t> registered_;
  uint32_t nextRegistered_ = 0xC000;
  bool failRegistrations_ = false;
  std::map<WindowHandle, TWindow> windows_;
  WindowHandle nextWindow_ = 0x10010;
  uint64_t nextZ_ = 1;
  WindowHandle foreground_ = 0;
  int32_t cursorX_ = 0, cursorY_ = 0;
  std::vector<TMonitorInfo> monitors_;
  std::map<HookId, THook> hooks_;
  HookId nextHook_ = 1;
  std::vector<TMessage> messages_;
};

}  // namespace vd
