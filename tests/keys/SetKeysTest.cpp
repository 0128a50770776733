/*
 * Tests TSetKeys, the window that edits the key table one button at a time, on a simulated
 * desktop, loop and input. Open builds the window on a table filled with the model's defaults,
 * hands it the table and shows it. Edits go into the window's working copy, which Slot reads. They
 * reach the handed-over table only when the user closes the window after a real change. Clicks are
 * driven through the controls' own mouse calls, so pressed and selected states follow as they
 * would for a user.
 */
#include "keys/SetKeys.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "backends/sim/SimDesktop.h"
#include "backends/sim/SimEventLoop.h"
#include "backends/sim/SimInput.h"
#include "keys/KeyList.h"

namespace vd {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t kCtrl = TKeyDefinition::kCtrl, kAlt = TKeyDefinition::kAlt, kShift = TKeyDefinition::kShift;

// A key table filled with the model's defaults and a recognisable tail.
std::array<uint8_t, kKeyTableBytes> DefaultTable(const TKeyModel& model) {
  std::array<uint8_t, kKeyTableBytes> table{};
  // Bytes past the model's slots stay 0xEE, so a write beyond them would show.
  table.fill(0xEE);
  for (size_t slot = 0; slot < model.SlotCount; ++slot) {
    table[2 * slot] = model.Defaults[slot].Modifiers;
    table[2 * slot + 1] = model.Defaults[slot].Code;
  }
  return table;
}

class SetKeys : public ::testing::Test {
 protected:
  void Open(const TSetKeysModel& model) {
    window = std::make_unique<TSetKeys>(loop, input, model, &desktop);
    table = DefaultTable(*model.Keys);
    window->SetKeyData(table.data());
    window->Show();
  }
  // Types text into the key box one character at a time after emptying it.
  void Type(const std::string& text) {
    window->cbb1.UserEdit("");
    // Each longer prefix arrives as a separate user edit, as typing would produce.
    for (char c : text) window->cbb1.UserEdit(window->cbb1.Text() + c);
  }
  // The click toggles the box, and the MouseUp follows as a real click would.
  void Click(TCheckBox& box) {
    box.UserClick();
    box.MouseUp(TMouseButton::Left, 2, 2);
  }
  void Click(TFlatButton& button) {
    button.MouseDown(TMouseButton::Left, 2, 2);
    button.MouseUp(TMouseButton::Left, 2, 2);
  }
  // Key numbers start at 1, as the window's numbering does, while KeyButtons is indexed from 0.
  TFlatButton& Key(int n) { return *window->KeyButtons[static_cast<size_t>(n - 1)]; }
  std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    for (const auto& b : window->KeyButtons) captions.push_back(b->Caption());
    return captions;
  }
  // Key n occupies bytes 2n-2 and 2n-1 of the working copy, modifiers then code; key 4, for
  // example, is bytes 6 and 7.
  Bytes Slot(int n) { return {window->WorkingCopy()[2 * n - 2], window->WorkingCopy()[2 * n - 1]}; }

  SimClock clock;
  SimEventLoop loop{clock};
  SimDesktop desktop{loop};
  SimInput input;
  std::array<uint8_t, kKeyTableBytes> table{};
  std::unique_ptr<TSetKeys> window;
};

TEST_F(SetKeys, ShowingLoadsTheCaptionsAndSelectsKey1) {
  Open(SetKeysR701Model());
  EXPECT_EQ(Captions(), (std::vector<std::string>{"B", "E", "Ctrl + -", "Ctrl + =", "[", "]", "WheelUp",
                                                  "Tab", "WheelDown", "Space", "Ctrl", "Alt"}));
  EXPECT_EQ(window->lbl1.Caption(), "按键编号");
  EXPECT_EQ(window->BtnReset.Caption(), "默认值");
  // Centred on a 1920 by 1080 desktop: 1345 / 2 = 672 and 388 / 2 = 194 with integer division.
  EXPECT_EQ(window->Bounds(), (TRect{(1920 - 575) / 2, (1080 - 692) / 2, 575, 692}));
  EXPECT_EQ(window->cbb1.Items().size(), kKeyNameCount);
  EXPECT_EQ(window->AALabel1.Caption(), "1");
  EXPECT_EQ(window->cbb1.Text(), "B");
  // B is a single character, so KeyNameIndex holds kSingleCharacter rather than a position in the
  // name list.
  EXPECT_EQ(window->KeyNameIndex, TSetKeys::kSingleCharacter);

  // Key 3 pressed: selected at once; clicked: the one being edited.
  Key(3).MouseDown(TMouseButton::Left, 2, 2);
  EXPECT_TRUE(Key(3).Selected());
  Key(3).MouseUp(TMouseButton::Left, 2, 2);
  EXPECT_FALSE(Key(1).Selected());
  EXPECT_EQ(window->SelectedKey, 3);
  EXPECT_EQ(window->AALabel1.Caption(), "3");
  EXPECT_EQ(window->lblResult.Caption(), "Ctrl + -");
  EXPECT_TRUE(window->chkCtrl.Checked());
  EXPECT_FALSE(window->chkShift.Checked() || window->chkAlt.Checked());

  // The next showing takes the language's texts and starts at key 1 again.
  window->Hide();
  // The texts are asked for on each showing.
  window->OnLanguageTexts = [] { return TSetKeysTexts{"Номер клавиши", "По умолчанию"}; };
  window->Show();
  EXPECT_EQ(window->lbl1.Caption(), "Номер клавиши");
  EXPECT_EQ(window->BtnReset.Caption(), "По умолчанию");
  EXPECT_EQ(window->SelectedKey, 1);
  EXPECT_TRUE(Key(1).Selected());
  EXPECT_FALSE(Key(3).Selected());
}

TEST_F(SetKeys, KeyCaptionsBreakOnlyBeforeAltPastTwelveCharacters) {
  Open(SetKeysR703Model());
  struct TCase {
    uint8_t modifiers, code;
    const char* caption;
  };
  // A '\r' appears only before Alt when "Shift + Ctrl + " (15 characters, past twelve) comes
  // first, so "Shift + Alt" and "Shift + Ctrl + F12" do not break. Code 0 and code 0xFF show the
  // modifiers alone.
  const TCase cases[] = {
      {kShift | kCtrl | kAlt, 0x04, "Shift + Ctrl + \rAlt + MouseMiddle"},
      {kShift | kCtrl, 0x7B, "Shift + Ctrl + F12"},
      {kCtrl | kAlt, 0x00, "Ctrl + Alt"},
      {kShift | kAlt, 0x41, "Shift + Alt + A"},
      {kShift, 0xBA, "Shift + ;"},
      {0, 0x1D, ""},  // a virtual key without a character shows nothing
      {kCtrl, 0xFF, "Ctrl"},
  };
  for (const TCase& c : cases) {
    // SetWorkingKey and ShowKeyCaption count slots from 0, so slot 1 is drawn on key 2.
    window->SetWorkingKey(1, c.modifiers, c.code);
    window->ShowKeyCaption(1);
    EXPECT_EQ(Key(2).Caption(), c.caption);
    EXPECT_EQ(window->lblResult.Caption(), c.caption);
  }
}

TEST_F(SetKeys, WhatIsTypedIsPreviewedAndStored) {
  Open(SetKeysR703Model());
  struct TCase {
    const char* name;
    std::vector<TCheckBox*> clicks;
    std::string typed;
    std::string box, preview;
    Bytes stored;
  };
  TSetKeys& w = *window;
  // Names match regardless of case, and the box then shows the listed spelling. A word that is no
  // name, or an empty box, stores code 0 and previews the modifiers alone. é has no key, so it
  // stores 0xFF but still previews as typed.
  const TCase cases[] = {
      {"a name in lower case", {}, "pgup", "PgUp", "PgUp", {0, 0x21}},
      {"one letter", {&w.chkCtrl}, "a", "A", "Ctrl + A", {kCtrl, 0x41}},
      {"a punctuation key", {&w.chkShift}, "-", "-", "Shift + -", {kShift, 0xBD}},
      {"a word that is no name", {&w.chkShift}, "hello", "", "Shift", {kShift, 0}},
      {"an emptied box", {&w.chkCtrl}, "", "", "Ctrl", {kCtrl, 0}},
      {"a name that breaks the line",
       {&w.chkShift, &w.chkCtrl},
       "insert",
       "Insert",
       "Shift + Ctrl + \rInsert",
       {kShift | kCtrl, 0x2D}},
      {"a character no key types", {}, "é", "é", "é", {0, 0xFF}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    w.SelectKey(4);  // Tab, no modifiers
    for (TCheckBox* box : c.clicks) Click(*box);
    Type(c.typed);
    EXPECT_EQ(w.lblResult.Caption(), c.preview);
    // Update writes the previewed key into the working copy and rewrites the box to match.
    Click(w.BtnUpdate);
    EXPECT_EQ(w.cbb1.Text(), c.box);
    EXPECT_EQ(Key(4).Caption(), c.preview);
    EXPECT_EQ(Slot(4), c.stored);
    // Key 4 is put back to Tab, and the boxes are cleared, so each case starts alike.
    w.SetWorkingKey(3, 0, 0x09);
    for (TCheckBox* box : {&w.chkShift, &w.chkCtrl, &w.chkAlt}) box->SetChecked(false);
  }
  // Key 4 in the handed-over table still holds its default, because no close committed anything.
  EXPECT_EQ(Bytes(table.begin() + 6, table.begin() + 8), (Bytes{0, 0x09}));  // nothing committed
}

TEST_F(SetKeys, AllModifiersWithAListedNameBreakOnceBeforeAlt) {
  Open(SetKeysR703Model());
  Click(Key(3));  // Space, no modifiers
  for (TCheckBox* box : {&window->chkShift, &window->chkCtrl, &window->chkAlt}) Click(*box);
  window->cbb1.UserSelect(3);  // "MouseMiddle"
  // 15 characters before the break, 6 after it when the name comes.
  EXPECT_EQ(window->lblResult.Caption(), "Shift + Ctrl + \rAlt + MouseMiddle");
  Click(window->BtnUpdate);
  EXPECT_EQ(Slot(3), (Bytes{kShift | kCtrl | kAlt, 0x04}));
  // Shown again, the caption breaks where the stored key's caption does.
  window->ShowKeyCaption(2);
  EXPECT_EQ(Key(3).Caption(), "Shift + Ctrl + \rAlt + MouseMiddle");
}

TEST_F(SetKeys, ResetTakesTheModelsDefaultForTheSelectedKey) {
  Open(SetKeysR701Model());
  Click(Key(3));
  Type("q");
  Click(window->BtnUpdate);
  // Typing q keeps the default's Ctrl and stores code 0x51.
  EXPECT_EQ(Slot(3), (Bytes{kCtrl, 0x51}));
  Click(window->BtnReset);
  EXPECT_EQ(Slot(3), (Bytes{kCtrl, 0xBD}));
  EXPECT_EQ(Key(3).Caption(), "Ctrl + -");  // the minus sign of the US layout
  EXPECT_EQ(window->lblResult.Caption(), "Ctrl + -");
  EXPECT_EQ(window->cbb1.Text(), "-");
  EXPECT_TRUE(window->chkCtrl.Checked());
}

TEST_F(SetKeys, ClosingCommitsTheChangedBytesAndEndsWithOkOnlyWhenAnyChanged) {
  Open(SetKeysR703Model());
  // Hidden so that ShowModal can show it again for each case.
  window->Hide();
  const auto before = table;
  struct TCase {
    const char* name;
    std::function<void()> edit;
    int result;
  };
  // A change made and then undone ends with kMrCancel just like no change; only a different
  // working copy gives kMrOk.
  const TCase cases[] = {
      {"no change", [] {}, kMrCancel},
      {"a change made back",
       [this] {
         Type("z");
         Click(window->BtnUpdate);
         Click(window->BtnReset);
       },
       kMrCancel},
      {"key 2 becomes Ctrl+S",
       [this] {
         Click(Key(2));
         Click(window->chkAlt);  // Alt was on: off
         Click(window->chkCtrl);
         Type("s");
         Click(window->BtnUpdate);
       },
       kMrOk},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Posted so the edit and the close run inside ShowModal's loop.
    loop.Post([&] {
      c.edit();
      Click(window->CloseBtn);
    });
    EXPECT_EQ(window->ShowModal(), c.result);
    EXPECT_FALSE(window->Visible());
  }
  auto expected = before;
  // Key 2 is bytes 2 and 3: Ctrl with code 0x53.
  expected[2] = kCtrl;
  expected[3] = 0x53;
  EXPECT_EQ(table, expected);  // slots 4 and 5 and the rest untouched

  // Closed from outside (the tablet unplugged): nothing is committed.
  loop.Post([&] {
    Type("x");
    Click(window->BtnUpdate);
    // Closing from code commits nothing, even after an update.
    window->Close();
  });
  EXPECT_EQ(window->ShowModal(), kMrCancel);
  EXPECT_EQ(table, expected);
}

TEST_F(SetKeys, TheFormDragsAndDrawsItsFrameAndFaces) {
  Open(SetKeysR703Model());
  std::vector<TChange> changes;
  window->SetObserver([&](TChange c) { changes.push_back(c); });
  // A left press on the form body asks the observer to move the window.
  window->MouseDown(TMouseButton::Left, 300, 200);
  EXPECT_EQ(changes, std::vector<TChange>{TChange::RequestMove});
  window->SetObserver(nullptr);

  TCanvas form;
  window->Paint(form);
  ASSERT_EQ(form.Commands().size(), 5u);  // the background, then four lines
  // The last line runs up the left edge from (0, 379) to (0, 0) in 8421504 (0x808080).
  EXPECT_EQ(form.Commands()[4].Points, (std::vector<TPoint>{{0, 379}, {0, 0}}));
  EXPECT_EQ(form.Commands()[4].Color, 8421504u);

  TCanvas update;
  window->BtnUpdate.Paint(update);
  const TDrawCommand& check = update.Commands().back();
  // The update button's face ends with a line from (46, 58) to (97, 14) in 15790320 (0xF0F0F0).
  EXPECT_EQ(check.Points, (std::vector<TPoint>{{46, 58}, {97, 14}}));
  EXPECT_EQ(check.Color, 15790320u);
}

}  // namespace
}  // namespace vd
