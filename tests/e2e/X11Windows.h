#pragma once
// What the end-to-end tests do to windows on the X server: find one by class
// and name, send it a client message, ask it to close, read its pixels.

#include <cstdint>
#include <string>

struct _XDisplay;

namespace vd {

class TX11Windows {
 public:
  TX11Windows();  // opens $DISPLAY
  ~TX11Windows();
  TX11Windows(const TX11Windows&) = delete;
  TX11Windows& operator=(const TX11Windows&) = delete;

  bool Open() const { return display_ != nullptr; }
  // A window among the root's children (and their children) with this
  // WM_CLASS class part and WM_NAME; 0 when none.
  unsigned long Find(const std::string& className, const std::string& name);
  // A numbered message (1124..1126) as the program's protocol carries it.
  void SendNumbered(unsigned long window, uint32_t number, uint32_t wParam, uint32_t lParam);
  // The window manager's close request (WM_DELETE_WINDOW).
  void RequestClose(unsigned long window);
  // What a window manager does when the window becomes the active one.
  void SetActive(unsigned long window);
  // Puts the pointer in the middle of the window.
  void PointAt(unsigned long window);
  // Mapped, with every parent mapped.
  bool Viewable(unsigned long window);
  // The colour at (x, y) of the window as 0xRRGGBB; -1 when it cannot be read.
  long Pixel(unsigned long window, int x, int y);

 private:
  unsigned long FindUnder(unsigned long parent, const std::string& className, const std::string& name,
                          int depth);
  void Send(unsigned long window, unsigned long type, long l0, long l1, long l2);

  _XDisplay* display_ = nullptr;
};

}  // namespace vd
