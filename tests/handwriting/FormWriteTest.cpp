/*
 * Tests the handwriting window through HandwritingRig, whose scripted recognisers return one
 * character per stroke ("中", "文", "字" or "a", "b", "c"), so the number of strokes fixes the
 * expected text. Create rebuilds the side bar and the window with chosen recognisers, so a loop
 * can try several set-ups in one test. Recognition results arrive only when sim.loop runs, and
 * typed text is read back from the Unicode events in sim.input. The cases cover creation per
 * language, layout on Show, typing on buttons, the eraser, the digit pad, the English switch,
 * hiding after the pen leaves, growing and dragging.
 */
#include <gtest/gtest.h>

#include "HandwritingRig.h"

namespace vd {
namespace {

using FormWrite = HandwritingRig;

TEST_F(FormWrite, CreationPicksTheRecognisersAndCaptions) {
  using R = TRecognizer;
  // unavailable is the expected HandWritingUnavailable flag; english and punctuation are the
  // expected visibility of chkEnglish and btnJvHao.
  struct TCase {
    const char* name;
    std::vector<TRecognizer> recognizers;
    uint16_t language;
    bool unavailable, english, punctuation;
    const char* send;
    const char* eraser;
  };
  // Per this table, chkEnglish shows only with both recognisers, and btnJvHao hides only when
  // English is the sole recogniser. A missing or broken recogniser makes handwriting unavailable.
  const TCase cases[] = {
      {"Chinese and English", {R::English, R::Chinese}, 1033, false, true, true, "发送", "橡皮擦"},
      {"Chinese in Hong Kong", {R::Chinese}, 3076, false, false, true, "發送", "橡皮擦"},
      {"English only", {R::English}, 1033, false, false, false, "Send", "Eraser"},
      {"no recogniser", {}, 1033, true, false, true, "发送", "橡皮擦"},
      {"Chinese model broken", {R::BrokenChinese}, 1033, true, false, true, "发送", "橡皮擦"},
  };
  for (const TCase& c : cases) {
    // SCOPED_TRACE labels each failure with the case name, and Create replaces the previous side
    // bar and window.
    SCOPED_TRACE(c.name);
    sim.system.SetDefaultLanguageId(c.language);
    Create(c.recognizers);
    EXPECT_EQ(sideBar->HandWritingUnavailable, c.unavailable);
    EXPECT_EQ(form->InkReady(), !c.unavailable);
    EXPECT_EQ(form->chkEnglish.Visible(), c.english);
    EXPECT_EQ(form->btnJvHao.Visible(), c.punctuation);
    EXPECT_EQ(form->btnSend.Caption(), c.send);
    EXPECT_EQ(form->BtnEraser.Caption(), c.eraser);
    if (!c.unavailable) {
      // With handwriting available, the collector draws with 0xFF0000 at width 256.0 and is
      // enabled.
      EXPECT_EQ(Collector().DrawingAttributes(), (TInkDrawingAttributes{0xFF0000, 256.0}));
      EXPECT_TRUE(Collector().Enabled());
    }
  }
  // Taiwan: the nine captions in Traditional characters.
  sim.system.SetDefaultLanguageId(1028);
  // The caption string is built in button order, each caption followed by a space.
  Create({R::Chinese});
  std::string captions;
  for (TFlatButton* b :
       {&form->btnDouHao, &form->btnJvHao, &form->btnMaoHao, &form->btnBackSpace, &form->btnSpace,
        &form->btnReturn, &form->btnClear, &form->btnSend, &form->BtnEraser}) {
    captions += b->Caption() + " ";
  }
  EXPECT_EQ(captions, "逗號 句號 冒號 退格 空格 回車 清除 發送 橡皮擦 ");
}

TEST_F(FormWrite, WithoutInkOrACollectorHandwritingIsUnavailable) {
  // The second argument turns ink collectors off, which makes handwriting unavailable even with a
  // working recogniser.
  Create({TRecognizer::Chinese}, false);
  EXPECT_TRUE(sideBar->HandWritingUnavailable);
  EXPECT_FALSE(form->InkReady());
}

TEST_F(FormWrite, ShowingSizesTheWindowAndCollapsesTheDigitPad) {
  for (const int screenWidth : {1024, 1920}) {
    SCOPED_TRACE(screenWidth);
    sim.desktop.SetMonitors({{{0, 0, screenWidth, 768}, true}});
    Create();
    form->Show();
    // Only these two widths are tried: 1024 gives a 560-wide window and 1920 gives 640. The height
    // is 768 / 3 = 256, so the top is (768 - 256) / 2 = 256.
    const int w = screenWidth == 1024 ? 560 : 640;
    EXPECT_EQ(form->Bounds(), (TRect{0, (768 - 768 / 3) / 2, w, 768 / 3}));
    EXPECT_TRUE(form->tmrCheckMouse.Enabled());
    // Show starts tmrCheckMouse with a countdown of 4, and Hide stops it.
    EXPECT_EQ(form->HideCountdown(), 4);
    EXPECT_EQ(form->btnSend.Left(), w - 65);
    EXPECT_EQ(form->btnDouHao.Left(), w - 485);
    EXPECT_EQ(form->BtnEraser.Left(), w - 82);
    EXPECT_EQ(form->btnSend.Bounds().Width, 60);
    EXPECT_EQ(form->btnSend.Bounds().Height, 32);
    // 256 - 30 - 48 = 178. The pad is 178 / 5 * 4 = 140 wide with integer division, so the digit
    // panel sits at w - 17 and only a strip of it shows.
    const int padHeight = 768 / 3 - 30 - 48;
    EXPECT_EQ(form->pnlWrite.Bounds(), (TRect{0, 30, screenWidth, padHeight}));
    const int padWidth = padHeight / 5 * 4;
    EXPECT_EQ(form->pnlBtnDigit.Bounds(), (TRect{w - padWidth / 8, 0, padWidth, padHeight}));
    form->Hide();
    EXPECT_FALSE(form->tmrCheckMouse.Enabled());
  }
}

TEST_F(FormWrite, StrokesAreRecognisedInTheBackgroundAndTypedBeforeAPunctuationMark) {
  Create();
  form->Show();
  // Draw(10) draws a stroke from x 10 to 30 at y 50. The caption stays empty because recognition
  // waits for the loop.
  Draw(10);
  EXPECT_TRUE(form->BtnEraser.Enabled());
  EXPECT_EQ(form->lblResult.Caption(), "");  // still recognising
  Draw(60);
  sim.loop.RunPending();
  // Only the result for both strokes arrives: the first was superseded.
  EXPECT_EQ(form->lblResult.Caption(), "中文");
  // Press is only a MouseDown. Punctuation types the pending text, then its mark, clears the
  // strokes and caption, and disables the eraser.
  Press(form->btnJvHao);
  EXPECT_EQ(Typed(), u"中文。");
  EXPECT_TRUE(Collector().Strokes().empty());
  EXPECT_EQ(form->lblResult.Caption(), "");
  EXPECT_FALSE(form->BtnEraser.Enabled());
}

TEST_F(FormWrite, SendBeforeAnyResultTypesNothingAndKeepsTheStrokes) {
  Create();
  form->Show();
  Draw(10);
  // Send with no result yet types nothing and keeps the stroke. The result that arrives afterwards
  // becomes the pending text.
  Press(form->btnSend);
  EXPECT_EQ(Typed(), u"");
  EXPECT_EQ(Collector().Strokes().size(), 1u);
  EXPECT_FALSE(form->BtnEraser.Enabled());
  sim.loop.RunPending();
  EXPECT_EQ(form->PendingText(), "中");
}

TEST_F(FormWrite, AResultForStrokesAlreadyTypedOrClearedNeverComesBack) {
  // The unary + turns each captureless lambda into the function pointer the loop variable needs.
  for (TFlatButton* (*button)(TFormWrite&) :
       {+[](TFormWrite& f) { return &f.btnSend; }, +[](TFormWrite& f) { return &f.btnClear; }}) {
    Create();
    form->Show();
    Draw(10);
    sim.loop.RunPending();
    Draw(60);  // recognising both when the button is pressed
    Press(*button(*form));
    sim.loop.RunPending();
    // The late result for both strokes is dropped, so nothing is pending after the button.
    EXPECT_EQ(form->PendingText(), "");
    EXPECT_EQ(form->lblResult.Caption(), "");
    form->HideWriteForm();
    form->SendPending();
  }
  // Over both passes, "中" is the only text typed, and SendPending adds nothing.
  EXPECT_EQ(Typed(), u"中");  // once, by Send; Clear typed nothing
}

TEST_F(FormWrite, TheEraserTakesTheLastStroke) {
  Create();
  form->Show();
  Draw(10);
  Draw(60);
  sim.loop.RunPending();
  // Click removes the last stroke, and the remaining one is recognised again as "中". The second
  // click leaves no strokes, so the caption clears and the eraser disables.
  form->BtnEraser.Click();
  EXPECT_EQ(Collector().Strokes().size(), 1u);
  sim.loop.RunPending();
  EXPECT_EQ(form->PendingText(), "中");
  EXPECT_TRUE(form->BtnEraser.Enabled());
  form->BtnEraser.Click();
  sim.loop.RunPending();
  EXPECT_EQ(form->PendingText(), "");
  EXPECT_EQ(form->lblResult.Caption(), "");
  EXPECT_FALSE(form->BtnEraser.Enabled());
  form->SendPending();
  EXPECT_EQ(Typed(), u"");
}

TEST_F(FormWrite, KeysAndTheDigitPadTypeAfterThePendingText) {
  Create();
  form->Show();
  Draw(10);
  sim.loop.RunPending();
  Press(form->btnBackSpace);
  Press(form->btnSpace);
  Press(form->btnReturn);
  std::vector<std::pair<uint8_t, bool>> keys;
  for (const TInputEvent& e : sim.input.Events()) {
    // Only key events are collected, as virtual-key code plus whether the KeyUp flag is set.
    if (e.kind == TInputEvent::Kind::Key) keys.emplace_back(e.vk, (e.flags & InputFlags::KeyUp) != 0);
  }
  EXPECT_EQ(keys, (std::vector<std::pair<uint8_t, bool>>{
                      {8, false}, {8, true}, {32, false}, {32, true}, {13, false}, {13, true}}));
  EXPECT_EQ(Typed(), u"中");
  // Column 1, row 4 is "."; the release reports the pressed cell wherever it is.
  TButtonGrid& pad = form->btnDigit;
  // Each cell is (size - 2) divided by 3 columns or 5 rows.
  const int cellW = (pad.Width() - 2) / 3, cellH = (pad.Height() - 2) / 5;
  // The press lands at column 1, row 4, counted from zero, and the release at (0, 0) still types
  // that cell.
  pad.MouseDown(TMouseButton::Left, cellW + 1, 4 * cellH + 1);
  pad.MouseUp(TMouseButton::Left, 0, 0);
  // Right of the last full column: no cell.
  pad.MouseDown(TMouseButton::Left, 3 * cellW, 0);
  pad.MouseUp(TMouseButton::Left, 3 * cellW, 0);
  EXPECT_EQ(Typed(), u"中.");
}

TEST_F(FormWrite, UnicodeTextIsTypedCodeUnitByCodeUnit) {
  Create();
  sim.input.Clear();
  // "，" is one UTF-16 unit, and 𠀀 (U+20000) is the surrogate pair 0xD840 0xDC00. Each unit is sent
  // as a down event and then an up event with KeyUnicode.
  form->SendUnicodeText("，𠀀");
  const uint32_t down = InputFlags::KeyUnicode, up = InputFlags::KeyUnicode | InputFlags::KeyUp;
  const auto unicode = [](char16_t unit, uint32_t flags) {
    return TInputEvent{.kind = TInputEvent::Kind::Unicode, .flags = flags, .unit = unit};
  };
  EXPECT_EQ(sim.input.Events(),
            (std::vector<TInputEvent>{unicode(u'，', down), unicode(u'，', up), unicode(0xD840, down),
                                      unicode(0xD840, up), unicode(0xDC00, down), unicode(0xDC00, up)}));
}

TEST_F(FormWrite, TheDigitPadSlidesInUnderTheMouseAndOutAtTheNextStroke) {
  Create();
  form->Show();
  const int collapsed = form->pnlBtnDigit.Left();
  form->btnDigit.MouseMove(3, 3);
  // A mouse over the pad slides the panel fully in, so its right edge meets the window's; the next
  // stroke pushes it back.
  EXPECT_EQ(form->pnlBtnDigit.Left(), form->Width() - form->pnlBtnDigit.Width());
  Draw(10);
  EXPECT_EQ(form->pnlBtnDigit.Left(), collapsed);
}

TEST_F(FormWrite, TheEnglishSwitchRecognisesTheSameStrokesAgain) {
  Create();
  form->Show();
  Draw(10);
  form->chkEnglish.UserClick();  // the Chinese result still under way is not wanted any more
  sim.loop.RunPending();
  // One stroke gives "a" from the English recogniser, and switching back gives "中" again.
  EXPECT_EQ(form->PendingText(), "a");
  form->chkEnglish.UserClick();
  sim.loop.RunPending();
  EXPECT_EQ(form->PendingText(), "中");
}

TEST_F(FormWrite, HidesItselfAboutHalfASecondAfterThePenLeftAndTypesThePendingText) {
  bool writing = true;
  auto onWriting = [&writing](bool w) { writing = w; };
  Create();
  sideBar->OnWritingChange = TEvent<bool>::Calling(&onWriting);
  form->Show();
  Draw(10);
  sim.loop.RunPending();
  // The pen over the window (absolute units of a 1920 x 1080 screen) keeps it open.
  const TRect r = form->Bounds();
  // The position is in absolute units, 0 to 65535, across a 1920 x 1080 screen, at 50 pixels
  // inside the window's top left corner.
  const auto over = [&] { form->PenPosition((r.Left + 50) * 65535 / 1920, (r.Top + 50) * 65535 / 1080 + 1); };
  for (int i = 0; i < 10; ++i) {
    over();
    sim.loop.AdvanceBy(150);
  }
  EXPECT_TRUE(form->Visible());
  form->PenPosition(65535, 0);  // the pen leaves
  // The window is still open 450 ms after the pen leaves and gone by 600 ms. Hiding types the
  // pending text, reports writing as false, and centres the 100-high side bar on the window's old
  // height.
  sim.loop.AdvanceBy(450);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(Typed(), u"");
  sim.loop.AdvanceBy(150);
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(Typed(), u"中");
  EXPECT_FALSE(writing);
  EXPECT_EQ(sideBar->Top(), r.Top + (r.Height - 100) / 2);
}

TEST_F(FormWrite, APenSeenLongAgoDoesNotKeepTheWindowOpen) {
  Create();
  form->Show();
  const TRect r = form->Bounds();
  form->PenPosition((r.Left + 50) * 65535 / 1920, (r.Top + 50) * 65535 / 1080 + 1);
  // The clock moves 501 ms before the loop runs, so the single position is too old to keep the
  // window open.
  sim.clock.Sleep(501);  // the position is stale before the first tick
  sim.loop.AdvanceBy(600);
  EXPECT_FALSE(form->Visible());
}

TEST_F(FormWrite, GrowsWhileWritingNearItsRightEdgeUpToTheArea) {
  sim.desktop.SetMonitors({{{0, 0, 1024, 768}, true}});
  Create();
  form->Show();
  ASSERT_EQ(form->Width(), 560);
  form->pnlWrite.MouseMove(400, 10);  // no button down: nothing
  EXPECT_EQ(form->Width(), 560);
  // Moving with the button down grows the window from 560 to 810, and btnSend follows to 810 - 65.
  // Moving to x 700 stops the growth at the 1024-wide monitor.
  form->pnlWrite.MouseDown(TMouseButton::Left, 300, 10);
  form->pnlWrite.MouseMove(400, 10);
  EXPECT_EQ(form->Width(), 810);
  EXPECT_EQ(form->btnSend.Left(), 810 - 65);
  form->pnlWrite.MouseMove(700, 10);
  EXPECT_EQ(form->Width(), 1024);
  form->pnlWrite.MouseUp(TMouseButton::Left, 700, 10);
}

TEST_F(FormWrite, TheMoverDragsTheWindowByItsSurfaceOncePastThreePixels) {
  Create();
  form->SetBounds(100, 100, 600, 300);
  form->MouseMove(50, 50);  // no button: nothing
  form->MouseDown(TMouseButton::Left, 10, 10);
  // A move of 3 pixels in each direction from (10, 10) does not start a drag.
  form->MouseMove(13, 7);
  EXPECT_EQ(form->Left(), 100);
  form->MouseMove(20, 15);
  // (20, 15) moves the window by (10, 5), and moves after MouseUp are ignored.
  EXPECT_EQ((TPoint{form->Left(), form->Top()}), (TPoint{110, 105}));
  form->MouseUp(TMouseButton::Left, 10, 10);
  form->MouseMove(40, 40);
  EXPECT_EQ(form->Left(), 110);
}

}  // namespace
}  // namespace vd
