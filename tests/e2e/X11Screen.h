#pragma once
// What a window shows on the X server, read back for the end-to-end tests as
// a person would see it.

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

  // What window shows now; empty when it cannot be read.
  TScreenPicture Capture(unsigned long window);

 private:
  _XDisplay* display_ = nullptr;
};

}  // namespace vd
