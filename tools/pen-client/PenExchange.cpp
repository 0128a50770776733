/*
 * Works the client side of the X11 exchange over a private display connection. It finds the
 * service's main window by class and title, then registers this client's window and process id
 * with a ClientMessage. On the first read it maps the shared block from the runtime folder.
 * ReadNew reads nothing until Register has succeeded; it then hands over the ring's packets and
 * writes the head back into the block.
 */
#include "PenExchange.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

using namespace vd::pen;

namespace {

// Stores v lowest byte first, so 0x01020304 becomes 04 03 02 01.
void WriteU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A bad window id from a window that vanished meanwhile is not fatal here.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

TPenExchange::TPenExchange(unsigned long window) : window_(window) {
  display_ = XOpenDisplay(nullptr);
  // Without a display, Register returns false, so ReadNew reads nothing.
  if (display_ != nullptr) {
    XSetErrorHandler(IgnoreErrors);
    dataAtom_ = XInternAtom(display_, kDataMessageName, False);
  }
}

TPenExchange::~TPenExchange() {
  if (block_ != nullptr) munmap(block_, kBlockSize);
  if (display_ != nullptr) XCloseDisplay(display_);
}

unsigned long TPenExchange::FindMainWindow(unsigned long under, int depth) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display_, under, &root, &parent, &children, &count) == 0) return 0;
  unsigned long found = 0;
  // The loop stops at the first child whose class and title both match, checking each child before
  // its subtree. Register passes depth 1, so root children and one level below them are searched.
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    XClassHint hint{};
    if (XGetClassHint(display_, children[i], &hint) != 0) {
      const bool classMatches =
          hint.res_class != nullptr && std::strcmp(hint.res_class, kMainWindowClass) == 0;
      XFree(hint.res_name);
      XFree(hint.res_class);
      char* name = nullptr;
      if (classMatches && XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
        if (std::strcmp(name, kMainWindowText) == 0) found = children[i];
        XFree(name);
      }
    }
    // A window manager puts top-level windows into frames one level down.
    if (found == 0 && depth > 0) found = FindMainWindow(children[i], depth - 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool TPenExchange::Register() {
  if (display_ == nullptr) return false;
  const unsigned long found = FindMainWindow(DefaultRootWindow(display_), 1);
  if (found == 0 || found == mainWindow_) return false;
  mainWindow_ = found;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = mainWindow_;
  e.xclient.message_type = dataAtom_;
  e.xclient.format = 32;
  // The client window goes in l[0] and the process id in l[1]. XFlush sends the message at once
  // instead of waiting for the next request.
  e.xclient.data.l[0] = static_cast<long>(window_);
  e.xclient.data.l[1] = static_cast<long>(getpid());
  e.xclient.data.l[2] = 0;
  XSendEvent(display_, mainWindow_, False, NoEventMask, &e);
  XFlush(display_);
  return true;
}

bool TPenExchange::MapBlock() {
  if (block_ != nullptr) return true;
  // The service's runtime folder: $XDG_RUNTIME_DIR, else its own one in /tmp.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string folder = runtime != nullptr && *runtime != '\0'
                                 ? std::string(runtime)
                                 : "/tmp/videda-dozavor-" + std::to_string(getuid());
  const std::string path = folder + "/" + kBlockName;
  // There is no O_CREAT, so a missing block file fails here; block_ stays null and the next call
  // tries again.
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  void* view = mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // The mapping stays valid after the descriptor is closed.
  close(fd);
  if (view == MAP_FAILED) return false;
  block_ = static_cast<uint8_t*>(view);
  return true;
}

int TPenExchange::Notified(uint32_t, uint32_t lParam, const TPacketHandler& onPacket) {
  // wParam is not used; any other lParam reads nothing and returns 0.
  return lParam == kNewPacket ? ReadNew(onPacket) : 0;
}

int TPenExchange::ReadNew(const TPacketHandler& onPacket) {
  if (mainWindow_ == 0 || !MapBlock()) return 0;
  // The ring holds the target's packets; another process's are not ours to take.
  if (ReadU32(block_ + kTargetProcessOffset) != static_cast<uint32_t>(getpid())) return 0;
  const uint32_t head = ReadU32(block_ + kHeadOffset) % kRingSlots;
  const uint32_t end = ReadU32(block_ + kWriteIndexOffset) % kRingSlots;
  int read = 0;
  // Slots run from head up to, but not including, the write index, wrapping after kRingSlots-1.
  // With head 5 and write index 8, slots 5, 6 and 7 are handed over and the head becomes 8.
  for (uint32_t i = head; i != end; i = (i + 1) % kRingSlots, ++read) onPacket(ReadPacket(block_, i));
  WriteU32(block_ + kHeadOffset, end);
  return read;
}
