#pragma once
// The handwriting window: a floating window that never takes the keyboard
// focus, in which the user writes with the pen. Its ink is recognised in the
// background and the text is typed, as Unicode characters, into whatever
// application has the focus: on Send, before any of its keys, and when the
// window hides itself half a second after the pen has left it. It also has
// Back, Space and Return, three Chinese punctuation marks, a slide-in digit
// pad, Clear and an eraser for the last stroke.
//
// PenPosition runs on the thread that delivers pen reports and only stores
// the position and its time; everything else runs on the main thread.
// Creation, layout and the window's own handlers live in FormWrite.cpp; the
// ink, recognition and typing in FormWriteInk.cpp.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "handwriting/ClientMove.h"
#include "platform/Ink.h"
#include "platform/Platform.h"
#include "platform/Timer.h"
#include "widgets/ButtonGrid.h"
#include "widgets/CheckBox.h"
#include "widgets/FlatButton.h"
#include "widgets/Form.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

namespace vd {

class TFormSideBar;

class TFormWrite : public TForm {
 public:
  static constexpr TColor kFormColor = 6710886;
  static constexpr TColor kWriteColor = 15658734;
  static constexpr int kClientWidth = 620;
  static constexpr int kClientHeight = 416;
  static constexpr int kMinWidth = 560;
  static constexpr int kWriteTop = 30;
  static constexpr int kButtonsHeight = 48;
  static constexpr int kButtonWidth = 60;
  static constexpr int kGrowStep = 250;  // px the window widens by while writing near its edge
  static constexpr int kHideCountdown = 4;
  static constexpr uint32_t kCheckMouseMs = 150;
  static constexpr uint32_t kPenRecentMs = 500;
  static constexpr uint8_t kAlpha = 220;
  static constexpr TColor kInkColor = 0xFF0000;  // blue
  static constexpr double kInkWidth = 256.0;     // 0.01 mm
  // Windows language ids of Chinese in Taiwan, Hong Kong and Macao.
  static constexpr uint16_t kTraditionalLanguages[] = {1028, 3076, 5124};

  // Uses the platform's loop, clock, input, desktop, system, text and ink;
  // the loop must be there. sideBar may be absent.
  TFormWrite(const TPlatform& platform, TFormSideBar* sideBar);
  ~TFormWrite() override;

  // The recognisers, the captions, the ink collector and the mover; marks
  // handwriting unavailable on the side bar when the ink cannot be set up.
  void FormCreate();
  bool InkReady() const { return collector_ != nullptr && context_ != nullptr; }

  // From the side bar: the mapped screen area in pixels.
  void SetWriteArea(int32_t left, int32_t top, int32_t width, int32_t height);
  // From the side bar on the reports' thread: the pen in absolute mouse
  // units 0..65535 of the primary screen.
  void PenPosition(int32_t x, int32_t y);

  void FormShow();
  void FormHide();
  // After every change of the window's size.
  void FormResize() { LayoutButtons(); }
  void LayoutButtons();
  void HideWriteForm();
  void tmrCheckMouseTimer();

  // Types text (UTF-8) into the focused application, UTF-16 code unit by
  // code unit, each down and up.
  void SendUnicodeText(const std::string& text);
  // Types the pending text, if any, and clears the ink.
  void SendPending();
  void InkCollectorStroke();
  void InkRecognizerContextRecognition(const std::string& text);
  void BtnEraserClick();
  void btnClearMouseDown();
  void chkEnglishClick();
  void btnDigitMouseMove(int x, int y);
  void btnDigitArrayButtonClicked(int col, int row);
  void pnlWriteMouseDown(TMouseButton button, int x, int y);
  void pnlWriteMouseMove(int x, int y);
  void pnlWriteMouseUp(TMouseButton button, int x, int y);

  const std::string& PendingText() const { return pendingText_; }
  InkCollector* Collector() const { return collector_.get(); }
  int HideCountdown() const { return hideCountdown_; }

  TFlatButton BtnEraser{this, "BtnEraser"};
  TCheckBox chkEnglish{this, "chkEnglish"};
  TPanel pnlWrite{this, "pnlWrite"};
  TPanel pnlBtnDigit{&pnlWrite, "pnlBtnDigit"};
  TButtonGrid btnDigit{&pnlBtnDigit, "btnDigit"};
  TPanel pnlBtns{this, "pnlBtns"};
  TLabel lblResult{&pnlBtns, "lblResult"};
  TFlatButton btnDouHao{&pnlBtns, "btnDouHao"};
  TFlatButton btnJvHao{&pnlBtns, "btnJvHao"};
  TFlatButton btnMaoHao{&pnlBtns, "btnMaoHao"};
  TFlatButton btnBackSpace{&pnlBtns, "btnBackSpace"};
  TFlatButton btnSpace{&pnlBtns, "btnSpace"};
  TFlatButton btnReturn{&pnlBtns, "btnReturn"};
  TFlatButton btnClear{&pnlBtns, "btnClear"};
  TFlatButton btnSend{&pnlBtns, "btnSend"};
  TTimer tmrCheckMouse;

 private:
  // Creation's ink steps; false at the first that fails.
  bool SetUpRecognizers();
  bool SetUpCollector();
  void UseTraditionalCaptions();
  void UseEnglishOnly();
  // Makes context the one whose results reach the label.
  void Connect(InkRecognizerContext* context);
  // Recognises all strokes of the ink afresh.
  void Rerecognize();
  // Deletes every stroke and forgets what was recognised of them.
  void ClearInk();
  // The eight bottom buttons with what each types after the pending text.
  void WireButtons();
  void SetPending(const std::string& text);
  void ReadScreenSize();
  // Width of the digit pad's strip that shows while it is collapsed.
  int DigitStrip() const { return pnlBtnDigit.Width() / 8; }
  void CollapseDigitPad();

  const TPlatform platform_;
  TFormSideBar* sideBar_;
  std::unique_ptr<InkCollector> collector_;
  std::unique_ptr<InkRecognizerContext> chineseContext_;
  std::unique_ptr<InkRecognizerContext> englishContext_;
  InkRecognizerContext* context_ = nullptr;  // connected; one of the two
  std::unique_ptr<TClientMove> mover_;
  std::string pendingText_;
  bool recentre_ = true;
  int hideCountdown_ = kHideCountdown;
  bool writingDrag_ = false;
  int32_t areaLeft_ = 0, areaTop_ = 0, areaWidth_ = 0, areaHeight_ = 0;
  // Written by PenPosition, read by tmrCheckMouse: x in the high half, y in the low.
  std::atomic<uint64_t> penXY_{0};
  std::atomic<uint32_t> penTime_{0};
  // The primary screen, read on the main thread for PenPosition.
  std::atomic<int32_t> screenWidth_{0}, screenHeight_{0};
};

}  // namespace vd
