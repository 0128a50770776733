#pragma once
// What tells the key-setting windows of the two tablet models apart: the
// number of keys, the layout and the defaults that Reset takes. Both windows
// are the one TSetKeys window built from one of these.

#include <array>
#include <string_view>

#include "keys/KeyModels.h"
#include "widgets/Graphics.h"

namespace vd {

struct TSetKeysModel {
  static constexpr int kMaxKeys = 12;
  std::string_view FormName;   // the form's name and caption
  std::string_view ClassName;  // the window class
  const TKeyModel* Keys;       // the key table's model: its defaults for Reset
  int KeyCount;                // the keys shown, slots 0..KeyCount-1
  int ClientWidth, ClientHeight;
  TRect Panel1;
  std::array<TPoint, kMaxKeys> KeyButtons;  // in Panel1
  TPoint lbl1;
  TRect AALabel1;
  TRect GroupBox1;
  // In GroupBox1.
  TPoint cbb1;
  int cbb1Width;
  TPoint chkShift, chkCtrl, chkAlt;
  TRect pnl1;
  TPoint BtnUpdate, BtnReset, CloseBtn;
};

// The "R701" with 12 keys in two columns, and the "R703" with 4 in a row.
const TSetKeysModel& SetKeysR701Model();
const TSetKeysModel& SetKeysR703Model();

}  // namespace vd
