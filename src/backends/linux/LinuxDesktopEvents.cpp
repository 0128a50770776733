// The desktop's event thread: what the X server reports, turned into window
// messages, hook events and display changes on the main thread.

#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "backends/linux/LinuxDesktop.h"
#include "backends/linux/X11Windows.h"

namespace vd {

namespace {

constexpr uint32_t kNormalState = 1;  // WM_STATE values
constexpr uint32_t kIconicState = 3;

std::optional<uint32_t> ReadWmState(TX11Display& display, ::Window window) {
  return ReadCardinal(display, window, "WM_STATE", display.Intern("WM_STATE"));
}

}  // namespace

void LinuxDesktop::SelectEvents() {
  std::lock_guard lock(events_.Mutex());
  ::Display* d = events_.Get();
  const ::Window root = events_.Root();
  // _NET_ACTIVE_WINDOW and _NET_CLIENT_LIST live on the root window.
  XSelectInput(d, root, PropertyChangeMask);
  int errorBase = 0;
  if (XRRQueryExtension(d, &randrEventBase_, &errorBase)) {
    XRRSelectInput(d, root, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  } else {
    randrEventBase_ = -1;
  }
  // Raw events tell every button press, whichever window gets it.
  int event = 0, error = 0, major = 2, minor = 2;
  if (XQueryExtension(d, "XInputExtension", &inputOpcode_, &event, &error) &&
      XIQueryVersion(d, &major, &minor) == Success) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(d, root, &mask, 1);
  } else {
    inputOpcode_ = -1;
  }
  lastActive_ = ReadCardinal(events_, root, "_NET_ACTIVE_WINDOW", XA_WINDOW).value_or(0);
  TrackClients();
  XFlush(d);
}

bool LinuxDesktop::LayoutChanged() {
  monitors_.Invalidate();
  TDesktopLayout now = monitors_.Visit([](const TDesktopLayout& l) { return l; });
  if (now == announced_) return false;
  announced_ = std::move(now);
  return true;
}

void LinuxDesktop::Wake() {
  if (wakeFd_ < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

void LinuxDesktop::RunEvents() {
  const int fd = ConnectionNumber(events_.Get());
  while (!stop_) {
    bool displayChanged = false;
    {
      std::lock_guard lock(events_.Mutex());
      while (XPending(events_.Get()) > 0) {
        XEvent event;
        XNextEvent(events_.Get(), &event);
        HandleEvent(event, displayChanged);
      }
    }
    // One change of the screens comes as several notifications: tell it once,
    // and only when the monitors are not as they were.
    if (displayChanged && LayoutChanged()) PostDisplayChange();
    // Another thread that used this connection may have read events into
    // Xlib's queue meanwhile; it wakes the thread to look.
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) return;  // the server is gone
    if ((fds[1].revents & POLLIN) != 0) {
      uint64_t count = 0;
      [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
    }
  }
}

void LinuxDesktop::HandleEvent(XEvent& event, bool& displayChanged) {
  switch (event.type) {
    case ClientMessage:
      if (auto message = messages_.Decode(event.xclient)) {
        PostMessage(static_cast<WindowHandle>(event.xclient.window), *message);
      }
      return;
    case PropertyNotify:
      HandlePropertyChange(event.xproperty);
      return;
    case DestroyNotify:
      clientIconic_.erase(event.xdestroywindow.window);
      return;
    case GenericEvent:
      if (event.xcookie.extension == inputOpcode_ && event.xcookie.evtype == XI_RawButtonPress &&
          XGetEventData(events_.Get(), &event.xcookie)) {
        const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
        // Buttons 4..7 are wheel steps and do not capture the pointer.
        const bool wheel = raw->detail >= 4 && raw->detail <= 7;
        const bool emulated = (raw->flags & XIPointerEmulated) != 0;
        XFreeEventData(events_.Get(), &event.xcookie);
        if (!wheel && !emulated) RaiseWinEvent(WinEvents::CaptureStart);
      }
      return;
    default:
      break;
  }
  if (randrEventBase_ >= 0 &&
      (event.type == randrEventBase_ + RRScreenChangeNotify || event.type == randrEventBase_ + RRNotify)) {
    XRRUpdateConfiguration(&event);
    displayChanged = true;
  }
}

void LinuxDesktop::HandlePropertyChange(const XPropertyEvent& event) {
  if (event.window == events_.Root()) {
    if (event.atom == events_.Intern("_NET_ACTIVE_WINDOW")) {
      const uint32_t active =
          ReadCardinal(events_, event.window, "_NET_ACTIVE_WINDOW", XA_WINDOW).value_or(0);
      if (active == lastActive_) return;
      lastActive_ = active;
      RaiseWinEvent(WinEvents::Foreground);
    } else if (event.atom == events_.Intern("_NET_CLIENT_LIST")) {
      TrackClients();
    }
    return;
  }
  if (event.atom != events_.Intern("WM_STATE")) return;
  auto it = clientIconic_.find(event.window);
  if (it == clientIconic_.end()) return;
  const uint32_t state = ReadWmState(events_, event.window).value_or(0);
  const bool wasIconic = it->second;
  it->second = state == kIconicState;
  if (wasIconic && state == kNormalState) RaiseWinEvent(WinEvents::MinimizeEnd);
}

void LinuxDesktop::TrackClients() {
  // The window manager lists the windows it manages; their WM_STATE tells
  // when one is restored from the iconic state.
  const std::vector<uint32_t> clients = ReadCardinals(events_, events_.Root(), "_NET_CLIENT_LIST", XA_WINDOW);
  std::erase_if(clientIconic_, [&clients](const auto& entry) {
    return std::find(clients.begin(), clients.end(), entry.first) == clients.end();
  });
  for (uint32_t client : clients) {
    if (clientIconic_.count(client) != 0) continue;
    XSelectInput(events_.Get(), client, PropertyChangeMask | StructureNotifyMask);
    clientIconic_[client] = ReadWmState(events_, client).value_or(0) == kIconicState;
  }
}

void LinuxDesktop::RaiseWinEvent(uint32_t event) {
  loop_.Post([weak = std::weak_ptr(delivery_), event] {
    auto delivery = weak.lock();
    if (!delivery) return;
    std::vector<WinEventHandler> handlers;
    {
      std::lock_guard lock(delivery->mutex);
      for (const auto& [id, hook] : delivery->hooks) {
        if (event >= hook.minEvent && event <= hook.maxEvent) handlers.push_back(hook.onEvent);
      }
    }
    for (auto& handler : handlers) handler(event);
  });
}

void LinuxDesktop::PostMessage(WindowHandle window, const TWindowMessage& message) {
  loop_.Post([weak = std::weak_ptr(delivery_), window, message] {
    auto delivery = weak.lock();
    if (!delivery) return;
    MessageHandler handler;
    {
      std::lock_guard lock(delivery->mutex);
      auto it = delivery->windows.find(window);
      if (it == delivery->windows.end()) return;
      handler = it->second;
    }
    if (handler) handler(message.Message, message.WParam, message.LParam);
  });
}

void LinuxDesktop::PostDisplayChange() {
  int32_t width = 0, height = 0;
  PrimaryScreenSize(width, height);
  // wParam: bits per pixel, which a depth-24 desktop stores in 32;
  // lParam: the primary's width in the low word, its height in the high one.
  const TWindowMessage change{
      WindowMessages::DisplayChange, 32,
      (static_cast<uint32_t>(height & 0xFFFF) << 16) | static_cast<uint32_t>(width & 0xFFFF)};
  std::vector<WindowHandle> windows;
  {
    std::lock_guard lock(delivery_->mutex);
    for (const auto& [window, handler] : delivery_->windows) windows.push_back(window);
  }
  for (WindowHandle window : windows) PostMessage(window, change);
}

}  // namespace vd
