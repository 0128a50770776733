/*
 * Implements the Desktop calls on X11 over two display connections. query_ serves lookups from any
 * thread under its mutex, while events_ creates the program's message windows and is drained by
 * the event thread, which the constructor starts last. Handlers for message windows and hooks live
 * in the shared delivery_ table under its own mutex, and changing the windows wakes the event
 * thread through the eventfd. Monitor answers come from monitors_, and the layout read at start
 * becomes the first one announced.
 */
#include "backends/linux/LinuxDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

#include "backends/linux/X11Windows.h"

namespace vd {

LinuxDesktop::LinuxDesktop(EventLoop& loop, const char* displayName)
    : loop_(loop), query_(displayName), events_(displayName), monitors_(query_), messages_(query_) {
  // Without both connections no eventfd or thread is made, and the calls that check Valid answer
  // none.
  if (!Valid()) return;
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  SelectEvents();
  // Copied before the thread starts, so the first RandR notice is compared against the layout at
  // construction.
  announced_ = monitors_.Visit([](const TDesktopLayout& l) { return l; });
  thread_ = std::thread([this] { RunEvents(); });
}

LinuxDesktop::~LinuxDesktop() {
  if (thread_.joinable()) {
    // stop_ alone would not end a thread blocked in poll; the eventfd write wakes it to see the
    // flag.
    stop_ = true;
    Wake();
    thread_.join();
  }
  if (wakeFd_ >= 0) close(wakeFd_);
  // The message windows go with the connection that created them.
}

uint32_t LinuxDesktop::RegisterWindowMessageA(const std::string& name) { return messages_.Register(name); }

bool LinuxDesktop::Send(WindowHandle window, uint32_t message, uint32_t wParam, uint32_t lParam) {
  // 0 and 1 would name "the window under the pointer" and "the focus window".
  if (window <= InputFocus || !query_.Valid()) return false;
  XEvent event{};
  if (!messages_.Encode(window, {message, wParam, lParam}, event.xclient)) return false;
  std::lock_guard lock(query_.Mutex());
  TX11ErrorTrap trap(query_.Get());
  // No event mask: the event goes to the client that created the window.
  XSendEvent(query_.Get(), window, False, NoEventMask, &event);
  return trap.Succeeded();
}

// Neither call waits for the receiver on X11; both are queued with the server.
bool LinuxDesktop::SendNotifyMessageA(WindowHandle window, uint32_t message, uint32_t wParam,
                                      uint32_t lParam) {
  return Send(window, message, wParam, lParam);
}

bool LinuxDesktop::PostMessageA(WindowHandle window, uint32_t message, uint32_t wParam, uint32_t lParam) {
  return Send(window, message, wParam, lParam);
}

WindowHandle LinuxDesktop::FindWindowA(const std::string& className, const std::string& text) {
  if (!query_.Valid()) return 0;
  std::lock_guard lock(query_.Mutex());
  return static_cast<WindowHandle>(FindTopLevel(query_, className, text));
}

WindowHandle LinuxDesktop::CreateMessageWindow(const std::string& className, const std::string& text,
                                               MessageHandler onMessage) {
  if (!Valid()) return 0;
  ::Window window = 0;
  {
    std::lock_guard lock(events_.Mutex());
    ::Display* d = events_.Get();
    // Never mapped: it is there to be found and to receive messages.
    window = XCreateSimpleWindow(d, events_.Root(), -1, -1, 1, 1, 0, 0, 0);
    // Example: class Foo gives the eight bytes Foo\0Foo\0, with instance and class equal.
    std::string classValue = className;  // instance and class, each ending in a zero
    classValue.push_back('\0');
    classValue += className;
    classValue.push_back('\0');
    XChangeProperty(d, window, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(classValue.data()),
                    static_cast<int>(classValue.size()));
    // Any byte with the high bit set marks the text as UTF-8, stored with the UTF8_STRING type;
    // plain ASCII is stored as STRING.
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
    XChangeProperty(d, window, XA_WM_NAME, ascii ? XA_STRING : events_.Intern("UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
    // Xlib takes format-32 property data as an array of long, hence the long.
    const long pid = getpid();
    XChangeProperty(d, window, events_.Intern("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    // Done on the server before this returns, so that the window can be found
    // at once, through any connection.
    XSync(d, False);
  }
  {
    std::lock_guard lock(delivery_->mutex);
    // Registered only after the window exists on the server; a message arriving before this finds
    // no handler and is dropped in PostMessage.
    delivery_->windows[static_cast<WindowHandle>(window)] = std::move(onMessage);
  }
  // XSync on events_ may have pulled events into Xlib's queue, and the event thread only looks at
  // them once woken.
  Wake();
  return static_cast<WindowHandle>(window);
}

void LinuxDesktop::DestroyMessageWindow(WindowHandle window) {
  {
    std::lock_guard lock(delivery_->mutex);
    // Erasing first makes an unknown or already destroyed handle a no-op, and queued messages for
    // it then find no handler.
    if (delivery_->windows.erase(window) == 0) return;
  }
  {
    std::lock_guard lock(events_.Mutex());
    XDestroyWindow(events_.Get(), window);
    XSync(events_.Get(), False);
  }
  Wake();
}

WindowHandle LinuxDesktop::GetForegroundWindow() {
  if (!query_.Valid()) return 0;
  std::lock_guard lock(query_.Mutex());
  if (auto active = ReadCardinal(query_, query_.Root(), "_NET_ACTIVE_WINDOW", XA_WINDOW)) return *active;
  // No window manager says which window is active: the one with the focus.
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(query_.Get(), &focus, &revert);
  // None, PointerRoot or the root itself mean no window holds the focus; any other focus window is
  // mapped to its top-level window.
  if (focus == None || focus == PointerRoot || focus == query_.Root()) return 0;
  return static_cast<WindowHandle>(TopLevelOf(query_, focus));
}

void LinuxDesktop::GetCursorPos(int32_t& x, int32_t& y) {
  x = y = 0;
  if (!query_.Valid()) return;
  const auto [originX, originY] = monitors_.Origin();
  std::lock_guard lock(query_.Mutex());
  ::Window root = 0, child = 0;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned mask = 0;
  if (!XQueryPointer(query_.Get(), query_.Root(), &root, &child, &rootX, &rootY, &winX, &winY, &mask)) return;
  // Root coordinates are shifted by the monitors' origin: root x 100 with an origin x of 40 gives
  // 60. WindowFromPoint adds the origin back.
  x = rootX - originX;
  y = rootY - originY;
}

WindowHandle LinuxDesktop::WindowFromPoint(int32_t x, int32_t y) {
  if (!query_.Valid()) return 0;
  const auto [originX, originY] = monitors_.Origin();
  std::lock_guard lock(query_.Mutex());
  return static_cast<WindowHandle>(ClientWindowAt(query_, x + originX, y + originY));
}

ProcessId LinuxDesktop::GetWindowThreadProcessId(WindowHandle window) {
  if (window == 0 || !query_.Valid()) return 0;
  std::lock_guard lock(query_.Mutex());
  // A window without _NET_WM_PID gives 0.
  return ReadCardinal(query_, window, "_NET_WM_PID").value_or(0);
}

bool LinuxDesktop::IsWindow(WindowHandle window) {
  if (window == 0 || !query_.Valid()) return false;
  std::lock_guard lock(query_.Mutex());
  XWindowAttributes attributes{};
  // A nonzero status means the server still knows the window.
  return XGetWindowAttributes(query_.Get(), window, &attributes) != 0;
}

int32_t LinuxDesktop::MonitorCount() {
  return monitors_.Visit([](const TDesktopLayout& l) { return static_cast<int32_t>(l.Monitors.size()); });
}

bool LinuxDesktop::GetMonitor(int32_t index, TMonitorInfo& monitor) {
  return monitors_.Visit([index, &monitor](const TDesktopLayout& l) {
    // An index out of range leaves monitor untouched and returns false.
    if (index < 0 || index >= static_cast<int32_t>(l.Monitors.size())) return false;
    monitor = l.Monitors[static_cast<size_t>(index)];
    return true;
  });
}

TScreenRect LinuxDesktop::VirtualDesktop() {
  return monitors_.Visit([](const TDesktopLayout& l) { return l.Virtual; });
}

void LinuxDesktop::PrimaryScreenSize(int32_t& width, int32_t& height) {
  monitors_.Visit([&width, &height](const TDesktopLayout& l) {
    width = l.PrimaryWidth;
    height = l.PrimaryHeight;
  });
}

Desktop::HookId LinuxDesktop::SetWinEventHook(uint32_t minEvent, uint32_t maxEvent, WinEventHandler onEvent) {
  if (!Valid() || minEvent > maxEvent) return 0;
  std::lock_guard lock(delivery_->mutex);
  // Ids start at 1 and only grow, so 0 stays free for the failure answer above.
  const HookId id = delivery_->nextHook++;
  delivery_->hooks[id] = {minEvent, maxEvent, std::move(onEvent)};
  return id;
}

void LinuxDesktop::UnhookWinEvent(HookId hook) {
  std::lock_guard lock(delivery_->mutex);
  // An unknown id erases nothing.
  delivery_->hooks.erase(hook);
}

}  // namespace vd
