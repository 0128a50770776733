#pragma once
// The rotation window: the tablet's stored power-on rotation (the one it
// applies with an Android host), another of the four values to choose, or a
// reset to 0. Confirming or resetting posts the value to the main window at
// once (message 1126), which writes it into the tablet's memory; closing only
// ends the modal run. Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "VidedaDozavorPen.h"
#include "platform/Desktop.h"
#include "widgets/ComboBox.h"
#include "widgets/FlatButton.h"
#include "widgets/Form.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

namespace vd {

// The texts the window takes from the interface language at each showing.
struct TSetRotateTexts {
  std::string RotateDirectionText = "安卓模式旋转方向";
  std::string AndroidVersionText = "注意：需要安卓4.4以上版本支持OTG的设备";
  std::string AutoRotateText = "安卓设备需要关闭屏幕自动旋转功能";
  std::string CurrentAngleText = "当前板面旋转角度：";
  std::string AngleText = "旋转角度";
};

// " 0", " 90", " 270", " 180" for the rotation values 0..3 (in that order);
// "0" for any other value.
std::string RotationAngleText(uint8_t rotation);

class TSetRotate : public TForm {
 public:
  // The main window's power-on rotation message: wParam the value, lParam 0.
  static constexpr uint32_t kRotationMessage = pen::kRotationMessage;
  static constexpr TColor kGreyedColor = 8421504;
  static constexpr TColor kActiveColor = 33023;  // orange
  static constexpr int kGradientBands = 32;

  // desktop carries the message and centres the window on the screen; without
  // it the choice stays in Rotation.
  TSetRotate(EventLoop& loop, Desktop* desktop);

  // Handlers.
  void FormShow();
  void FormPaint(TCanvas& canvas);
  void FormMouseDown(TMouseButton button, int x, int y);
  void PowerOnRotateListChange();
  void BtnPowerOnModeUpdateClick();
  void BtnPowerOnResetClick();
  void CloseBtnClick();

  // The current language's texts; without it the built-in ones.
  std::function<TSetRotateTexts()> OnLanguageTexts;

  WindowHandle MainWindow = 0;  // where message 1126 goes
  uint8_t Rotation = 0;         // the rotation last confirmed here
  std::string ResultPrefix;

  // ---- Controls, in the order they lie on top of each other.
  TPanel pnlFormHead{this, "pnlFormHead"};
  TFlatButton CloseBtn{&pnlFormHead, "CloseBtn"};
  TLabel lblRotateNotice{this, "lblRotateNotice"};
  TLabel lblRotateNotice2{this, "lblRotateNotice2"};
  TLabel lblRotateResult{this, "lblRotateResult"};
  TLabel lblRotateOrientation{this, "lblRotateOrientation"};
  TComboBox PowerOnRotateList{this, "PowerOnRotateList"};
  TFlatButton BtnPowerOnModeUpdate{this, "BtnPowerOnModeUpdate"};
  TFlatButton BtnPowerOnReset{this, "BtnPowerOnReset"};

 private:
  void LayOut();
  void GreyOutConfirm();
  void ShowResult();
  void Post(uint8_t rotation);

  Desktop* desktop_;
};

}  // namespace vd
