#pragma once
// The client's side of the pen-data exchange on X11: finds the service's main
// window, registers a window of this process with it, takes its
// notifications and reads the new packets out of the shared block.

#include <cstdint>
#include <functional>
#include <string>

#include "VidedaDozavorPen.h"

// Xlib stays out of this header, so that its macros stay out of the users'.
struct _XDisplay;

class TPenExchange {
 public:
  using TPacketHandler = std::function<void(const vd::pen::TPenPacket&)>;

  // window: the X11 id of the client window that registers.
  explicit TPenExchange(unsigned long window);
  ~TPenExchange();
  TPenExchange(const TPenExchange&) = delete;
  TPenExchange& operator=(const TPenExchange&) = delete;

  // Finds the main window and registers with it when it is new (a service
  // that started or restarted). True when registered now.
  bool Register();
  unsigned long MainWindow() const { return mainWindow_; }
  // The data message's atom: a ClientMessage of this type is a notification.
  unsigned long DataAtom() const { return dataAtom_; }
  // A notification (wParam, lParam): reads the new packets (ReadNew).
  int Notified(uint32_t wParam, uint32_t lParam, const TPacketHandler& onPacket);
  // Reads the packets from head up to the write index, hands each to
  // onPacket in order and moves the head; how many were read. The service
  // notifies only when the head moved since its last notification, so a
  // client also looks now and then: once it has moved the head, every new
  // packet is notified.
  int ReadNew(const TPacketHandler& onPacket);

 private:
  unsigned long FindMainWindow(unsigned long under, int depth);
  bool MapBlock();

  _XDisplay* display_ = nullptr;
  unsigned long window_;
  unsigned long mainWindow_ = 0;
  unsigned long dataAtom_ = 0;
  uint8_t* block_ = nullptr;
};
