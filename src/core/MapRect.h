#pragma once
// The screen area the tablet maps to, in 1/4096 of the virtual desktop.
// {0, 0, 4096, 4096} is the whole desktop.

#include <cstdint>

namespace vd {

struct TMapRect {
  uint16_t Top = 0;
  uint16_t Left = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;

  static constexpr uint16_t kFull = 4096;
  static constexpr TMapRect WholeDesktop() { return {0, 0, kFull, kFull}; }
  friend constexpr bool operator==(const TMapRect&, const TMapRect&) = default;
};

}  // namespace vd
