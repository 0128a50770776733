// The handwriting window's creation, layout, showing and hiding, its
// auto-hide and its buttons.

#include "handwriting/FormWrite.h"

#include <algorithm>

#include "handwriting/FormSideBar.h"
#include "keys/PostKeyPress.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/System.h"
#include "platform/Text.h"

namespace vd {

namespace {

// The flat buttons on the dark form: light captions on a grey face.
constexpr TColor kButtonFace = 8421504, kButtonHot = 10066329, kButtonDown = 5066061;
// Top of the bottom buttons in pnlBtns; with a height of kButtonsHeight - 16 = 32 this leaves 8 px
// below them too.
constexpr int kButtonTop = 8;

// Listed in reading order, three per row, so index col + 3 * row picks a caption: row 1, col 0
// gives "7".
constexpr const char* kDigitCaptions[] = {"/", "*", "-", "7", "8", "9", "4", "5",
                                          "6", "1", "2", "3", "0", ".", "+"};

// Windows virtual-key codes of Backspace, Enter and Space, as passed to SendKeyStroke.
constexpr uint8_t kVkBack = 8, kVkReturn = 13, kVkSpace = 32;

}  // namespace

TFormWrite::TFormWrite(const TPlatform& platform, TFormSideBar* sideBar)
    : TForm(*platform.loop, "FormWrite", "TFormWrite"),
      tmrCheckMouse(*platform.loop, kCheckMouseMs),
      platform_(platform),
      sideBar_(sideBar) {
  SetCaption("FormWrite");
  SetStayOnTop(true);
  SetNoActivate(true);
  SetColor(kFormColor);
  SetBounds(0, 0, kClientWidth, kClientHeight);
  SetFont(TFont{.Name = "黑体", .Height = -19, .Bold = true, .Color = kClWhite});

  BtnEraser.SetBounds(kClientWidth - 82, 3, 80, 25);
  BtnEraser.SetCaption("橡皮擦");
  // Stays disabled until a stroke exists: InkCollectorStroke enables it and SendPending disables
  // it again.
  BtnEraser.SetEnabled(false);
  chkEnglish.SetBounds(13, 3, 103, 19);
  chkEnglish.SetCaption("English");
  chkEnglish.SetFontColor(kClWhite);
  // Shown only by SetUpRecognizers, and only when it finds an English recogniser.
  chkEnglish.Hide();
  pnlWrite.SetColor(kWriteColor);
  // Fills the space between the 30 px top row and the 48 px button row: 416 - 30 - 48 = 338 px
  // high at first.
  pnlWrite.SetBounds(0, kWriteTop, kClientWidth, kClientHeight - kWriteTop - kButtonsHeight);
  btnDigit.SetGrid(5, 3, {std::begin(kDigitCaptions), std::end(kDigitCaptions)});
  btnDigit.SetFontColor(kClBlack);
  pnlBtns.SetColor(kFormColor);
  lblResult.SetBounds(5, 10, 200, 40);
  lblResult.SetFont(TFont{.Name = "黑体", .Height = -40, .Bold = true, .Color = kClYellow});
  // Pairs each bottom button with its caption so that one loop sets them all.
  struct TButton {
    TFlatButton& button;
    const char* caption;
  };
  for (const TButton& b : {TButton{btnDouHao, "逗号"},
                           {btnJvHao, "句号"},
                           {btnMaoHao, "冒号"},
                           {btnBackSpace, "退格"},
                           {btnSpace, "空格"},
                           {btnReturn, "回车"},
                           {btnClear, "清除"},
                           {btnSend, "发送"}}) {
    b.button.SetCaption(b.caption);
  }
  // The eraser and the eight bottom buttons share one grey face with hot and down shades; the
  // digit grid is not styled here.
  for (TFlatButton* b : {&BtnEraser, &btnDouHao, &btnJvHao, &btnMaoHao, &btnBackSpace, &btnSpace, &btnReturn,
                         &btnClear, &btnSend}) {
    b->SetColor(kButtonFace);
    b->SetHotColor(kButtonHot);
    b->SetDownColor(kButtonDown);
  }
  WireButtons();

  OnShow = [this] { FormShow(); };
  OnHide = [this] { FormHide(); };
  tmrCheckMouse.OnTimer = [this] { tmrCheckMouseTimer(); };
  // Places the buttons for the initial 620 px width; FormShow and the resizes lay them out again
  // later.
  LayoutButtons();
}

// Stops the timer and removes the stroke handler and the recognition handler, so the collector and
// context no longer hold lambdas that point at this window.
TFormWrite::~TFormWrite() {
  tmrCheckMouse.SetEnabled(false);
  if (collector_) collector_->OnStroke = nullptr;
  Connect(nullptr);
}

void TFormWrite::WireButtons() {
  // Each acts on the press, after the pending text has been typed.
  const auto onPress = [this](TFlatButton& button, std::function<void()> then) {
    button.OnMouseDown = [this, then = std::move(then)](TMouseButton b, int, int) {
      if (b != TMouseButton::Left) return;
      SendPending();
      then();
    };
  };
  // Builds the action for one virtual key; with no input or clock it sends nothing.
  const auto keyStroke = [this](uint8_t vk) {
    return [this, vk] {
      if (platform_.input != nullptr && platform_.clock != nullptr) {
        SendKeyStroke(*platform_.input, *platform_.clock, vk, 0, false);
      }
    };
  };
  onPress(btnDouHao, [this] { SendUnicodeText("，"); });
  onPress(btnJvHao, [this] { SendUnicodeText("。"); });
  onPress(btnMaoHao, [this] { SendUnicodeText("："); });
  onPress(btnBackSpace, keyStroke(kVkBack));
  onPress(btnSpace, keyStroke(kVkSpace));
  onPress(btnReturn, keyStroke(kVkReturn));
  // Send's whole effect is the SendPending that onPress runs first.
  onPress(btnSend, [] {});
  // Clear discards the ink and the pending text without typing them, so it does not go through
  // onPress.
  btnClear.OnMouseDown = [this](TMouseButton b, int, int) {
    if (b == TMouseButton::Left) btnClearMouseDown();
  };
  BtnEraser.OnClick = [this] { BtnEraserClick(); };
  chkEnglish.OnClick = [this] { chkEnglishClick(); };
  btnDigit.OnMouseMove = [this](int x, int y) { btnDigitMouseMove(x, y); };
  btnDigit.OnArrayButtonClicked = [this](int col, int row) { btnDigitArrayButtonClicked(col, row); };
  pnlWrite.OnMouseDown = [this](TMouseButton b, int x, int y) { pnlWriteMouseDown(b, x, y); };
  pnlWrite.OnMouseMove = [this](int x, int y) { pnlWriteMouseMove(x, y); };
  pnlWrite.OnMouseUp = [this](TMouseButton b, int x, int y) { pnlWriteMouseUp(b, x, y); };
}

void TFormWrite::FormCreate() {
  // The collector is set up only if the recognisers succeeded, and the side bar is marked
  // unavailable when either step fails.
  const bool inkReady = SetUpRecognizers();
  if (btnSend.Width() != kButtonWidth) {
    for (TFlatButton* b :
         {&btnDouHao, &btnJvHao, &btnMaoHao, &btnBackSpace, &btnSpace, &btnReturn, &btnClear, &btnSend}) {
      b->SetBounds(b->Left(), kButtonTop, kButtonWidth, kButtonsHeight - 16);
    }
  }
  recentre_ = true;
  ReadScreenSize();
  // One third of the primary screen: 1080 gives 360. With no desktop the height is 0.
  SetHeight(screenHeight_ / 3);
  FormResize();
  const bool collecting = inkReady && SetUpCollector();
  mover_ = std::make_unique<TClientMove>(*this);
  if (sideBar_ != nullptr) sideBar_->HandWritingUnavailable = !collecting;
}

bool TFormWrite::SetUpRecognizers() {
  Ink* ink = platform_.ink;
  if (ink == nullptr) return false;
  InkRecognizer* chinese = nullptr;
  InkRecognizer* english = nullptr;
  // The first recogniser whose name contains each tag wins; later matches are ignored.
  for (size_t i = 0; i < ink->RecognizerCount(); ++i) {
    InkRecognizer* r = ink->Recognizer(i);
    if (r == nullptr) continue;
    const std::string name = r->Name();
    if (chinese == nullptr && name.find("中文") != std::string::npos) chinese = r;
    if (english == nullptr && name.find("English") != std::string::npos) english = r;
  }
  if (english != nullptr) {
    englishContext_ = english->CreateRecognizerContext();
    // A failed English context fails the whole setup, even when a Chinese recogniser exists.
    if (!englishContext_) return false;
    chkEnglish.Show();
  }
  if (chinese != nullptr) {
    const uint16_t language = platform_.system != nullptr ? platform_.system->DefaultLanguageId() : 0;
    // Traditional captions are used when the system default language is one of the three ids. With
    // no system the id is 0 and the captions stay simplified.
    if (std::ranges::find(kTraditionalLanguages, language) != std::end(kTraditionalLanguages)) {
      UseTraditionalCaptions();
    }
    chineseContext_ = chinese->CreateRecognizerContext();
    if (!chineseContext_) return false;
  } else if (englishContext_) {
    UseEnglishOnly();
  } else {
    return false;
  }
  // Chinese is connected first when present; chkEnglishClick switches between the two contexts
  // later.
  Connect(chineseContext_ ? chineseContext_.get() : englishContext_.get());
  return true;
}

bool TFormWrite::SetUpCollector() {
  collector_ = platform_.ink->CreateCollector(pnlWrite);
  if (!collector_) return false;
  collector_->SetDrawingAttributes({kInkColor, kInkWidth});
  // Translucency is applied only once ink collection works.
  SetAlphaBlend(kAlpha);
  collector_->OnStroke = [this] { InkCollectorStroke(); };
  collector_->SetEnabled(true);
  return true;
}

void TFormWrite::UseTraditionalCaptions() {
  if (platform_.text == nullptr) return;
  for (TFlatButton* b : {&btnJvHao, &btnMaoHao, &btnDouHao, &btnBackSpace, &btnSpace, &btnReturn, &btnClear,
                         &btnSend, &BtnEraser}) {
    b->SetCaption(platform_.text->ToTraditionalChinese(b->Caption()));
  }
}

void TFormWrite::UseEnglishOnly() {
  btnDouHao.Hide();
  btnMaoHao.Hide();
  btnJvHao.Hide();
  TFont font = pnlBtns.Font();
  font.Height = TFont::HeightOfPoints(10);
  pnlBtns.SetFont(font);
  btnBackSpace.SetCaption("Back");
  btnSpace.SetCaption("Space");
  btnReturn.SetCaption("Return");
  btnClear.SetCaption("Clear");
  btnSend.SetCaption("Send");
  BtnEraser.SetCaption("Eraser");
  chkEnglish.Hide();
}

void TFormWrite::ReadScreenSize() {
  int32_t width = 0, height = 0;
  if (platform_.desktop != nullptr) platform_.desktop->PrimaryScreenSize(width, height);
  screenWidth_ = width;
  screenHeight_ = height;
}

void TFormWrite::SetWriteArea(int32_t left, int32_t top, int32_t width, int32_t height) {
  areaLeft_ = left;
  areaTop_ = top;
  areaWidth_ = width;
  areaHeight_ = height;
  // A new area may come with a new screen.
  ReadScreenSize();
  // Keeps the size, moves to the area's left edge and centres vertically: an area top of 0, an
  // area height of 1080 and a window height of 360 give a top of 360.
  SetBounds(areaLeft_, areaTop_ + (areaHeight_ - Height()) / 2, Width(), Height());
  recentre_ = true;
  FormResize();
}

void TFormWrite::PenPosition(int32_t x, int32_t y) {
  // Scales mouse units to pixels: x = 32767 on a 1920 px screen gives 32767 * 1920 / 65535 = 959.
  const int64_t penX = int64_t{x} * screenWidth_.load(std::memory_order_relaxed) / 65535;
  const int64_t penY = int64_t{y} * screenHeight_.load(std::memory_order_relaxed) / 65535;
  // Going through uint32_t keeps a negative y from spilling into x's half; tmrCheckMouseTimer
  // casts each half back to int32_t.
  penXY_.store(static_cast<uint64_t>(static_cast<uint32_t>(penX)) << 32 | static_cast<uint32_t>(penY),
               std::memory_order_relaxed);
  // The release store pairs with the acquire load in tmrCheckMouseTimer. A timer that sees this
  // time also sees the position stored before it.
  if (platform_.clock != nullptr) penTime_.store(platform_.clock->GetTickCount(), std::memory_order_release);
}

void TFormWrite::FormShow() {
  ReadScreenSize();
  // Recentres only after a new area or on the first show; otherwise the window keeps its current
  // top.
  const int top = recentre_ ? areaTop_ + (areaHeight_ - Height()) / 2 : Top();
  recentre_ = false;
  // One third of the screen, but at least 560 px: 1920 gives 640, while 1366 gives 455, so 560 is
  // used.
  SetBounds(areaLeft_, top, std::max<int>(screenWidth_ / 3, kMinWidth), Height());
  hideCountdown_ = kHideCountdown;
  FormResize();
  tmrCheckMouse.SetEnabled(true);
  // Stamps the pen time with now, so the last stored position counts as recent for up to 500 ms
  // after showing.
  if (platform_.clock != nullptr) penTime_.store(platform_.clock->GetTickCount(), std::memory_order_release);
}

void TFormWrite::FormHide() { tmrCheckMouse.SetEnabled(false); }

void TFormWrite::LayoutButtons() {
  const int w = Width();
  pnlBtns.SetBounds(0, Height() - kButtonsHeight, w, kButtonsHeight);
  // Right to left, 60 px apart: a width of 620 puts Send at 555, Clear at 495 and so on down to
  // the comma at 135.
  int left = w - 65;
  for (TFlatButton* b :
       {&btnSend, &btnClear, &btnReturn, &btnSpace, &btnBackSpace, &btnMaoHao, &btnJvHao, &btnDouHao}) {
    b->SetLeft(left);
    left -= 60;
  }
  pnlWrite.SetBounds(0, kWriteTop, areaWidth_, Height() - kWriteTop - kButtonsHeight);
  const int padHeight = pnlWrite.Height();
  // The digit pad is four fifths as wide as it is tall. A 338 px pad gives 67 * 4 = 268 px, and
  // only an eighth, 33 px, shows at the right edge.
  const int padWidth = padHeight / 5 * 4;
  pnlBtnDigit.SetBounds(w - padWidth / 8, 0, padWidth, padHeight);
  btnDigit.SetBounds(0, 0, padWidth, padHeight);
  BtnEraser.SetLeft(w - 82);
}

void TFormWrite::CollapseDigitPad() {
  // Slides the pad back to its collapsed strip after a stroke, but only if it is further in than
  // that.
  if (pnlBtnDigit.Left() < Width() - DigitStrip()) pnlBtnDigit.SetLeft(Width() - DigitStrip());
}

void TFormWrite::btnDigitMouseMove(int, int) {
  // Hovering over the grid slides the whole pad in, so its right edge meets the window's.
  const int slidIn = Width() - pnlBtnDigit.Width();
  if (pnlBtnDigit.Left() != slidIn) pnlBtnDigit.SetLeft(slidIn);
}

void TFormWrite::btnDigitArrayButtonClicked(int col, int row) {
  SendPending();
  // Row 2, col 1 gives index 7 and types "5". An index past the captions types nothing.
  const size_t index = static_cast<size_t>(col + 3 * row);
  if (index < btnDigit.Captions().size()) SendUnicodeText(btnDigit.Captions()[index]);
}

void TFormWrite::pnlWriteMouseDown(TMouseButton, int, int) { writingDrag_ = true; }

void TFormWrite::pnlWriteMouseMove(int x, int) {
  // Grows only while dragging within 250 px of the right edge. At a width of 620, x = 400 grows it
  // to 870, capped at the area's width.
  if (!writingDrag_ || Width() >= x + kGrowStep) return;
  const int grown = std::min(Width() + kGrowStep, areaWidth_);
  if (grown == Width()) return;
  SetWidth(grown);
  FormResize();
}

void TFormWrite::pnlWriteMouseUp(TMouseButton, int, int) { writingDrag_ = false; }

void TFormWrite::HideWriteForm() {
  Hide();
  if (sideBar_ == nullptr) return;
  // Centres the strip on the window's vertical middle: a window at top 360 and 360 high puts the
  // strip's top at 360 + 130 = 490.
  sideBar_->SetTop(Top() + (Height() - sideBar_->Height()) / 2);
  sideBar_->SetWriting(false);
}

void TFormWrite::tmrCheckMouseTimer() {
  // The count is checked before it drops. From 4 the window hides on the fourth tick without a
  // reset, about 600 ms at 150 ms per tick, and any pending text is then typed.
  if (hideCountdown_-- == 1) {
    tmrCheckMouse.SetEnabled(false);
    HideWriteForm();
    SendPending();
    return;
  }
  if (platform_.clock == nullptr) return;
  const uint32_t seen = penTime_.load(std::memory_order_acquire);
  // Unsigned difference, so the check survives tick wrap. Positions older than 500 ms are ignored,
  // so the countdown runs on while the pen is silent.
  if (platform_.clock->GetTickCount() - seen > kPenRecentMs) return;
  const uint64_t xy = penXY_.load(std::memory_order_relaxed);
  const auto x = static_cast<int32_t>(xy >> 32);
  const auto y = static_cast<int32_t>(static_cast<uint32_t>(xy));
  // Edges are inclusive; a recent pen inside the window restarts the full countdown.
  if (x >= Left() && x <= Left() + Width() && y >= Top() && y <= Top() + Height()) {
    hideCountdown_ = kHideCountdown;
  }
}

}  // namespace vd
