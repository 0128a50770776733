#pragma once
// What the end-to-end tests do to windows on the X server: find one by class
// and name, send it a client message, ask it to close, read its pixels.

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace vd {

class TX11Windows {
 public:
  TX11Windows();  // opens $DISPLAY
  ~TX11Windows();
  TX11Windows(const TX11Windows&) = delete;
  TX11Windows& operator=(const TX11Windows&) = delete;

  bool Open() const { return display_ != nullptr; }
  // A window among the root's children (and their children, down to depth
  // more levels) with this WM_CLASS class part and WM_NAME; 0 when none.
  unsigned long Find(const std::string& className, const std::string& name, int depth = 1);
  // Viewable windows of this WM_CLASS class part, anywhere below the root.
  std::vector<unsigned long> Viewables(const std::string& className);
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
  // Some client owns the selection, such as a tray's "_NET_SYSTEM_TRAY_S0".
  bool SelectionOwned(const char* selection);
  // The names of the atoms in an ATOM property of the window, such as
  // _NET_WM_STATE or _NET_WM_WINDOW_TYPE.
  std::vector<std::string> Atoms(unsigned long window, const char* property);
  // The window's pixels as 0xRRGGBB, row by row; empty when it cannot be read.
  std::vector<uint32_t> Pixels(unsigned long window);

 private:
  unsigned long FindUnder(unsigned long parent, const std::string& className, const std::string& name,
                          int depth);
  void CollectViewables(unsigned long parent, const std::string& className, std::vector<unsigned long>& out);
  void Send(unsigned long window, unsigned long type, long l0, long l1, long l2);

  _XDisplay* display_ = nullptr;
};

}  // namespace vd
