/*
 * Implements the simulated desktop with one mutex guarding every table. Each window carries a z
 * value from a rising counter, so a newer or re-foregrounded window stacks above older ones, while
 * message windows keep z 0. Sends and posts both go through Deliver, which records the message
 * and, for a window with a handler, queues the call on the event loop. Message and window-event
 * handlers are copied out and called only after the lock is released.
 */
#include "backends/sim/SimDesktop.h"

#include <algorithm>

namespace vd {

// The initializer gives one monitor at the origin, 1920 by 1080, marked primary.
SimDesktop::SimDesktop(EventLoop& loop) : loop_(loop), monitors_{{{0, 0, 1920, 1080}, true}} {}

// A new name gets the next identifier and a repeated name gets its first one: the first name is
// 0xC000, a second 0xC001, and the first again 0xC000. Empty names and failing mode answer 0
// without using an identifier.
uint32_t SimDesktop::RegisterWindowMessageA(const std::string& name) {
  std::lock_guard lock(mutex_);
  if (failRegistrations_ || name.empty()) return 0;
  auto [it, added] = registered_.try_emplace(name, nextRegistered_);
  if (added) ++nextRegistered_;
  return it->second;
}

void SimDesktop::FailRegistrations(bool fail) {
  std::lock_guard lock(mutex_);
  failRegistrations_ = fail;
}

// Returns false and records nothing when the handle names no window; otherwise the message is
// recorded, and only a window with a handler gets a queued call.
bool SimDesktop::Deliver(TMessage::Kind kind, WindowHandle window, uint32_t message, uint32_t wParam,
                         uint32_t lParam) {
  MessageHandler handler;
  {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(window);
    if (it == windows_.end()) return false;
    messages_.push_back({kind, window, message, wParam, lParam});
    if (!it->second.onMessage) return true;
  }
  // The window may be destroyed before the call runs; look it up then.
  loop_.Post([this, window, message, wParam, lParam] {
    // The handler is copied under the lock and run after it is released, since it may call back
    // into the desktop, whose mutex is not recursive.
    MessageHandler onMessage;
    {
      std::lock_guard lock(mutex_);
      auto it = windows_.find(window);
      if (it == windows_.end()) return;
      onMessage = it->second.onMessage;
    }
    if (onMessage) onMessage(message, wParam, lParam);
  });
  return true;
}

bool SimDesktop::SendNotifyMessageA(WindowHandle window, uint32_t message, uint32_t wParam, uint32_t lParam) {
  return Deliver(TMessage::Kind::Notify, window, message, wParam, lParam);
}

bool SimDesktop::PostMessageA(WindowHandle window, uint32_t message, uint32_t wParam, uint32_t lParam) {
  return Deliver(TMessage::Kind::Post, window, message, wParam, lParam);
}

WindowHandle SimDesktop::FindWindowA(const std::string& className, const std::string& text) {
  std::lock_guard lock(mutex_);
  for (const auto& [handle, w] : windows_) {
    if (w.className == className && w.text == text) return handle;
  }
  return 0;
}

WindowHandle SimDesktop::CreateMessageWindow(const std::string& className, const std::string& text,
                                             MessageHandler onMessage) {
  std::lock_guard lock(mutex_);
  const WindowHandle handle = nextWindow_++;
  // A message window has no area on the desktop and belongs to process 1.
  windows_[handle] = {1, {}, className, text, std::move(onMessage), 0};
  return handle;
}

void SimDesktop::DestroyMessageWindow(WindowHandle window) { DestroyWindow(window); }

WindowHandle SimDesktop::CreateWindow(ProcessId pid, TScreenRect bounds, std::string className,
                                      std::string text) {
  std::lock_guard lock(mutex_);
  const WindowHandle handle = nextWindow_++;
  windows_[handle] = {pid, bounds, std::move(className), std::move(text), nullptr, nextZ_++};
  return handle;
}

// Destroying the foreground window leaves no foreground; an unknown handle changes nothing.
void SimDesktop::DestroyWindow(WindowHandle window) {
  std::lock_guard lock(mutex_);
  windows_.erase(window);
  if (foreground_ == window) foreground_ = 0;
}

WindowHandle SimDesktop::GetForegroundWindow() {
  std::lock_guard lock(mutex_);
  return foreground_;
}

// The foreground is set even for a handle that names no window; only an existing window is raised
// to the top of the z-order.
void SimDesktop::SetForegroundQuietly(WindowHandle window) {
  std::lock_guard lock(mutex_);
  foreground_ = window;
  auto it = windows_.find(window);
  if (it != windows_.end()) it->second.z = nextZ_++;
}

void SimDesktop::SetForeground(WindowHandle window) {
  SetForegroundQuietly(window);
  RaiseWinEvent(WinEvents::Foreground);
}

void SimDesktop::GetCursorPos(int32_t& x, int32_t& y) {
  std::lock_guard lock(mutex_);
  x = cursorX_;
  y = cursorY_;
}

void SimDesktop::SetCursorPos(int32_t x, int32_t y) {
  std::lock_guard lock(mutex_);
  cursorX_ = x;
  cursorY_ = y;
}

// Bounds are half-open: a window at left 0, width 100 holds x 99 but not x 100. The highest z
// among the windows holding the point wins, and since it must exceed 0, message windows are never
// returned.
WindowHandle SimDesktop::WindowFromPoint(int32_t x, int32_t y) {
  std::lock_guard lock(mutex_);
  WindowHandle top = 0;
  uint64_t topZ = 0;
  for (const auto& [handle, w] : windows_) {
    const TScreenRect& b = w.bounds;
    const bool inside = x >= b.Left && x < b.Left + b.Width && y >= b.Top && y < b.Top + b.Height;
    if (inside && w.z > topZ) {
      top = handle;
      topZ = w.z;
    }
  }
  return top;
}

ProcessId SimDesktop::GetWindowThreadProcessId(WindowHandle window) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(window);
  return it == windows_.end() ? 0 : it->second.pid;
}

bool SimDesktop::IsWindow(WindowHandle window) {
  std::lock_guard lock(mutex_);
  return windows_.count(window) != 0;
}

int32_t SimDesktop::MonitorCount() {
  std::lock_guard lock(mutex_);
  return static_cast<int32_t>(monitors_.size());
}

bool SimDesktop::GetMonitor(int32_t index, TMonitorInfo& monitor) {
  std::lock_guard lock(mutex_);
  // An index out of range, negative included, leaves monitor untouched and returns false.
  if (index < 0 || index >= static_cast<int32_t>(monitors_.size())) return false;
  monitor = monitors_[static_cast<size_t>(index)];
  return true;
}

// The union of all monitors: {0, 0, 1920, 1080} and {-1280, 0, 1280, 1024} give {-1280, 0, 3200,
// 1080}. No monitors give an empty rectangle.
TScreenRect SimDesktop::VirtualDesktop() {
  std::lock_guard lock(mutex_);
  if (monitors_.empty()) return {};
  int32_t left = monitors_[0].Bounds.Left, top = monitors_[0].Bounds.Top;
  int32_t right = left + monitors_[0].Bounds.Width, bottom = top + monitors_[0].Bounds.Height;
  for (const TMonitorInfo& m : monitors_) {
    left = std::min(left, m.Bounds.Left);
    top = std::min(top, m.Bounds.Top);
    right = std::max(right, m.Bounds.Left + m.Bounds.Width);
    bottom = std::max(bottom, m.Bounds.Top + m.Bounds.Height);
  }
  return {left, top, right - left, bottom - top};
}

void SimDesktop::PrimaryScreenSize(int32_t& width, int32_t& height) {
  std::lock_guard lock(mutex_);
  // Both stay 0 when no monitor is primary, which after SetMonitors happens only with an empty
  // list.
  width = height = 0;
  for (const TMonitorInfo& m : monitors_) {
    if (m.Primary) {
      width = m.Bounds.Width;
      height = m.Bounds.Height;
      return;
    }
  }
}

void SimDesktop::SetMonitors(std::vector<TMonitorInfo> monitors) {
  // Message windows are gathered under the lock and posted to after it is released, because
  // PostMessageA takes the same mutex.
  std::vector<WindowHandle> messageWindows;
  {
    std::lock_guard lock(mutex_);
    monitors_ = std::move(monitors);
    // Only when no monitor is marked primary does the first become primary; several primaries are
    // kept as given.
    if (!monitors_.empty() &&
        std::none_of(monitors_.begin(), monitors_.end(), [](auto& m) { return m.Primary; })) {
      monitors_[0].Primary = true;
    }
    for (const auto& [handle, w] : windows_) {
      if (w.onMessage) messageWindows.push_back(handle);
    }
  }
  for (WindowHandle w : messageWindows) PostMessageA(w, WindowMessages::DisplayChange, 32, 0);
}

// Hook ids count up from 1 and are not reused after UnhookWinEvent.
Desktop::HookId SimDesktop::SetWinEventHook(uint32_t minEvent, uint32_t maxEvent, WinEventHandler onEvent) {
  std::lock_guard lock(mutex_);
  const HookId id = nextHook_++;
  hooks_[id] = {minEvent, maxEvent, std::move(onEvent)};
  return id;
}

void SimDesktop::UnhookWinEvent(HookId hook) {
  std::lock_guard lock(mutex_);
  hooks_.erase(hook);
}

size_t SimDesktop::HookCount() const {
  std::lock_guard lock(mutex_);
  return hooks_.size();
}

// Ranges include both ends. Matching handlers are copied under the lock and called after it, in
// hook-id order, so a handler may hook or unhook without deadlock.
void SimDesktop::RaiseWinEvent(uint32_t event) {
  std::vector<WinEventHandler> handlers;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, h] : hooks_) {
      if (event >= h.minEvent && event <= h.maxEvent) handlers.push_back(h.onEvent);
    }
  }
  for (auto& h : handlers) h(event);
}

// A copy, so a test can read it while messages keep arriving.
std::vector<SimDesktop::TMessage> SimDesktop::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::vector<SimDesktop::TMessage> SimDesktop::MessagesTo(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  std::vector<TMessage> to;
  for (const TMessage& m : messages_) {
    if (m.window == window) to.push_back(m);
  }
  return to;
}

void SimDesktop::ClearMessages() {
  std::lock_guard lock(mutex_);
  messages_.clear();
}

}  // namespace vd
