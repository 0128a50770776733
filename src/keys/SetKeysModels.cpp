/*
 * Builds each window description once, as a function-local static, and returns a reference that
 * lives for the whole program; TSetKeys keeps it as model_. Keys links the model's slot table from
 * FindKeyModel, which BtnResetClick reads defaults from, and LayOut places buttons from the first
 * KeyCount KeyButtons positions.
 */
#include "keys/SetKeysModels.h"

namespace vd {

const TSetKeysModel& SetKeysR701Model() {
  // Odd keys in the left column, even keys in the right one.
  static const TSetKeysModel model{
      .FormName = "SetKeysR701",
      .ClassName = "TSetKeysR701",
      .Keys = FindKeyModel("R701"),
      .KeyCount = 12,
      .ClientWidth = 575,
      .ClientHeight = 692,
      .Panel1 = {55, 32, 305, 619},
      .KeyButtons = {{{23, 52},
                      {154, 52},
                      {23, 130},
                      {154, 130},
                      {23, 209},
                      {154, 209},
                      {23, 351},
                      {154, 351},
                      {23, 430},
                      {154, 430},
                      {23, 509},
                      {154, 509}}},
      .lbl1 = {409, 63},
      .AALabel1 = {411, 88, 118, 110},
      .GroupBox1 = {411, 210, 118, 305},
      .cbb1 = {6, 31},
      .cbb1Width = 105,
      .chkShift = {8, 80},
      .chkCtrl = {8, 128},
      .chkAlt = {8, 176},
      .pnl1 = {2, 232, 113, 70},
      .BtnUpdate = {411, 530},
      .BtnReset = {414, 612},
      .CloseBtn = {526, 8},
  };
  return model;
}

const TSetKeysModel& SetKeysR703Model() {
  // The four keys sit in one row inside Panel1, with a pair at each end, and the group box lies
  // above them.
  static const TSetKeysModel model{
      .FormName = "SetKeysR703",
      .ClassName = "TSetKeysR703",
      .Keys = FindKeyModel("R703"),
      .KeyCount = 4,
      .ClientWidth = 819,
      .ClientHeight = 380,
      .Panel1 = {31, 216, 762, 113},
      .KeyButtons = {{{23, 27}, {154, 27}, {479, 25}, {610, 25}}},
      .lbl1 = {57, 27},
      .AALabel1 = {51, 50, 118, 110},
      .GroupBox1 = {187, 27, 403, 133},
      .cbb1 = {8, 31},
      .cbb1Width = 145,
      .chkShift = {164, 35},
      .chkCtrl = {250, 35},
      .chkAlt = {328, 35},
      .pnl1 = {1, 77, 400, 54},
      .BtnUpdate = {643, 44},
      .BtnReset = {645, 124},
      .CloseBtn = {774, 4},
  };
  return model;
}

}  // namespace vd
