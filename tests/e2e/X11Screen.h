#pragma once
// A user's hand and eye on the X server for the end-to-end tests: the pointer
// moved and its buttons pressed through XTest, as the tablet's own pointer
// interface moves it on a real desktop, and a window's picture read back.

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace vd {

// A window's pixels, 0x00RRGGBB row by row.
struct TScreenPicture {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;

  bool Empty() const { return Pixels.empty(); }
  uint32_t At(int x, int y) const {
    return Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
  }
  // Writes a PNG file; false when it cannot be written.
  bool SavePng(const std::string& path) const;
};

class TX11Screen {
 public:
  TX11Screen();  // opens $DISPLAY
  ~TX11Screen();
  TX11Screen(const TX11Screen&) = delete;
  TX11Screen& operator=(const TX11Screen&) = delete;

  bool Open() const { return display_ != nullptr; }
  // The pointer to (x, y) of window.
  void MoveTo(unsigned long window, int x, int y);
  // Button 1 is the left one.
  void Button(unsigned button, bool down);
  // What window shows now; empty when it cannot be read.
  TScreenPicture Capture(unsigned long window);

 private:
  _XDisplay* display_ = nullptr;
};

}  // namespace vd
