/*
 * Implements the key-setting window. LayOut places and wires the controls from the model
 * description, and FormShow reloads the language texts and key captions. All editing goes into
 * working_, a copy of the table's first 2 x KeyCount bytes made by LoadKeyCaptions; SetKeyData
 * must point at the table before showing, or nothing loads or commits. Clicking a key button fills
 * the check boxes and the key box from the working copy, and changing those controls only redraws
 * the preview. The update button stores the checked modifiers and KeyBoxCode's code in the working
 * copy, and the close button commits the differing bytes. KeyNameIndex is set by KeyCodeToName and
 * UpdatePreview and read by BtnUpdateClick, so whichever ran last decides it.
 */
#include "keys/SetKeys.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "core/AsciiCase.h"
#include "core/Unicode.h"
#include "keys/KeyList.h"
#include "platform/Input.h"
#include "widgets/Faces.h"

namespace vd {

namespace {

// Modifier bits as stored in byte 0 of each table slot, in the key-definition bit order, not
// ShiftState's.
constexpr uint8_t kCtrl = TKeyDefinition::kCtrl, kAlt = TKeyDefinition::kAlt, kShift = TKeyDefinition::kShift;
constexpr char kPlus[] = " + ";
constexpr char kLineBreak = '\r';
// Win32 map type 2 asks MapVirtualKeyA for the character value a virtual key produces.
constexpr uint32_t kVirtualKeyToChar = 2;  // MapVirtualKeyA's map type

constexpr TColor kCloseFace = 5326797, kCloseHot = 6313443, kCloseDown = 4407456;
constexpr TColor kUpdateFace = 33023, kUpdateHot = kClSkyBlue, kUpdateDown = kClWhite;
constexpr TColor kKeyFace = 15790320, kKeyHot = 14737632, kKeyDown = kClYellow;
constexpr TColor kPanelColor = 16316664;
constexpr TColor kBorder = 10526880;
constexpr TColor kNumberText = kClWhite, kNumberOutline = RgbColor(0x1E, 0x50, 0x8C);

// Characters as the window counts them: UTF-16 code units.
size_t Length(const std::string& text) { return Utf8ToUtf16(text).size(); }

// Puts " + " only between parts, so "Shift" followed by "Ctrl" becomes "Shift + Ctrl" with no
// leading separator.
void AppendPlus(std::string& text) {
  if (!text.empty()) text += kPlus;
}

}  // namespace

TSetKeys::TSetKeys(EventLoop& loop, Input& input, const TSetKeysModel& model, Desktop* desktop)
    : TForm(loop, std::string(model.FormName), std::string(model.ClassName)),
      input_(input),
      desktop_(desktop),
      model_(model) {
  // LayOut runs first because it creates the controls; FormCreate then fills the key box and
  // resets the selection.
  LayOut();
  FormCreate();
}

TSetKeys::~TSetKeys() = default;

void TSetKeys::LayOut() {
  const TSetKeysModel& m = model_;
  SetCaption(std::string(m.FormName));
  SetBounds(0, 0, m.ClientWidth, m.ClientHeight);
  SetStayOnTop(true);
  SetColor(kFormColor);
  SetFont({.Name = "MS Sans Serif", .Height = -16});

  CloseBtn.SetBounds(m.CloseBtn.X, m.CloseBtn.Y, 41, 41);
  CloseBtn.SetColor(kCloseFace);
  CloseBtn.SetHotColor(kCloseHot);
  CloseBtn.SetDownColor(kCloseDown);
  CloseBtn.SetTransparent(true);
  CloseBtn.SetRounded(true);
  BtnUpdate.SetBounds(m.BtnUpdate.X, m.BtnUpdate.Y, 118, 73);
  BtnUpdate.SetColor(kUpdateFace);
  BtnUpdate.SetHotColor(kUpdateHot);
  BtnUpdate.SetDownColor(kUpdateDown);
  BtnUpdate.SetRounded(true);
  BtnReset.SetBounds(m.BtnReset.X, m.BtnReset.Y, 113, 33);
  BtnReset.SetCaption("Reset");
  // Long language texts ("По умолчанию") fit the button on one line.
  BtnReset.SetFont({.Name = "MS Shell Dlg 2", .Height = -13});
  BtnReset.SetColor(kClWhite);
  BtnReset.SetHotColor(kKeyHot);
  BtnReset.SetDownColor(kClSkyBlue);
  BtnReset.SetBorderColor(kBorder);
  BtnReset.SetRounded(true);

  lbl1.SetBounds(m.lbl1.X, m.lbl1.Y, 110, 20);
  lbl1.SetCaption("Button No.");
  AALabel1.SetBounds(m.AALabel1);
  AALabel1.SetCaption("1");
  AALabel1.SetColor(kClSkyBlue);
  AALabel1.SetFont({.Name = "Arial", .Height = 96, .Bold = true, .Color = kNumberText});
  AALabel1.SetOutlineColor(kNumberOutline);

  GroupBox1.SetBounds(m.GroupBox1);
  cbb1.SetBounds(m.cbb1.X, m.cbb1.Y, m.cbb1Width, 26);
  cbb1.SetStyle(TComboBox::TStyle::DropDown);
  // Keeps the check boxes inside the group box. For R701 this is min(76, 118 - 8 - 4 = 106), which
  // gives 76.
  const int checkWidth = std::min(76, m.GroupBox1.Width - m.chkShift.X - 4);
  for (auto [box, at, caption] :
       {std::tuple{&chkShift, m.chkShift, "Shift"}, std::tuple{&chkCtrl, m.chkCtrl, "Ctrl"},
        std::tuple{&chkAlt, m.chkAlt, "Alt"}}) {
    box->SetBounds(at.X, at.Y, checkWidth, 22);
    box->SetCaption(caption);
    // All three boxes share one handler, which only redraws the preview; the working copy changes
    // only on BtnUpdate.
    box->OnMouseUp = [this](TMouseButton, int, int) { chkCtrlMouseUp(); };
  }
  pnl1.SetBounds(m.pnl1);
  pnl1.SetColor(kClSkyBlue);
  lblResult.SetBounds(0, 0, m.pnl1.Width, m.pnl1.Height);
  lblResult.SetColor(kClSkyBlue);
  lblResult.SetAutoSize(false);
  lblResult.SetAlignment(TextFlags::Centered | TextFlags::WordWrap);

  Panel1.SetBounds(m.Panel1);
  Panel1.SetColor(kPanelColor);
  // Key numbers start at 1; Tag holds the number SelectKey takes, and the position comes from
  // model.KeyButtons[n - 1].
  for (int n = 1; n <= m.KeyCount; ++n) {
    auto button = std::make_unique<TFlatButton>(&Panel1, "FlatBtn" + std::to_string(n));
    const TPoint at = m.KeyButtons[static_cast<size_t>(n - 1)];
    button->SetBounds(at.X, at.Y, 130, 60);
    button->Tag = n;
    button->SetColor(kKeyFace);
    button->SetHotColor(kKeyHot);
    button->SetDownColor(kKeyDown);
    button->SetBorderColor(kBorder);
    button->SetRounded(true);
    TFlatButton& b = *button;
    // Capturing b by reference stays valid after the move into KeyButtons, because the button
    // lives on the heap and only its owning pointer moves.
    button->OnMouseDown = [this, &b](TMouseButton, int, int) { FlatBtn1MouseDown(b); };
    button->OnClick = [this, &b] { FlatBtn1Click(b); };
    KeyButtons.push_back(std::move(button));
  }
  // front() needs KeyCount to be at least 1.
  KeyButtons.front()->SetSelected(true);

  OnShow = [this] { FormShow(); };
  // Closed from outside (the tablet went, the program ends): the edits are
  // dropped, and nothing can be committed into the table any more.
  OnClose = [this](TCloseAction&) { keyData_ = nullptr; };
  OnPaint = [this](TCanvas& c) { FormPaint(c); };
  OnMouseDown = [this](TMouseButton b, int x, int y) { FormMouseDown(b, x, y); };
  cbb1.OnChange = [this] { cbb1Change(); };
  BtnUpdate.OnClick = [this] { BtnUpdateClick(); };
  BtnUpdate.OnDrawFace = [this](TCanvas& c, int w, int h, bool hot, bool down) {
    BtnUpdateDrawFace(c, w, h, hot, down);
  };
  BtnReset.OnClick = [this] { BtnResetClick(); };
  CloseBtn.OnClick = [this] { CloseBtnClick(); };
  CloseBtn.OnDrawFace = [this](TCanvas& c, int w, int h, bool hot, bool down) {
    CloseBtnDrawFace(c, w, h, hot, down);
  };
}

void TSetKeys::FormCreate() {
  SetFontName("MS Shell Dlg 2");
  SelectedKey = 1;
  KeyNameIndex = 0;
  // The items are all 32 names with the empty name at index 0, so selecting item 0 clears the box.
  cbb1.SetItems({KeyNames.begin(), KeyNames.end()});
}

void TSetKeys::FormShow() {
  // Fetched at every showing, so a language change appears the next time the window opens.
  const TSetKeysTexts texts = OnLanguageTexts ? OnLanguageTexts() : TSetKeysTexts{};
  lbl1.SetCaption(texts.KeyNumberText);
  BtnReset.SetCaption(texts.DefaultKeyText);
  if (desktop_ != nullptr) CenterOnScreen(*desktop_);
  // Reloading at each showing drops any edits left uncommitted from the previous showing.
  // SelectKey must come after this, because it copies the button's caption into lblResult.
  LoadKeyCaptions();
  SelectKey(1);
}

void TSetKeys::SetKeyData(uint8_t* keyData) {
  keyData_ = keyData;
  LoadKeyCaptions();
}

void TSetKeys::LoadKeyCaptions() {
  if (keyData_ == nullptr) return;
  // Copies only the window's slots; the bytes of later slots in the table are neither read nor
  // written by this window.
  std::copy_n(keyData_, 2 * model_.KeyCount, working_.begin());
  for (int slot = 0; slot < model_.KeyCount; ++slot) ShowKeyCaption(slot);
}

// Compares byte by byte, so a key set back to its old value counts as unchanged. For example,
// giving slot 0 kCtrl instead of no modifier writes only byte 0 and returns true.
bool TSetKeys::CommitKeys() {
  if (keyData_ == nullptr) return false;
  bool changed = false;
  for (size_t i = 0; i < 2 * static_cast<size_t>(model_.KeyCount); ++i) {
    if (keyData_[i] == working_[i]) continue;
    keyData_[i] = working_[i];
    changed = true;
  }
  return changed;
}

// Rows 1..31 are searched in order and the first match wins. Otherwise Input is asked for the
// key's character: printable ASCII other than space becomes an uppercase one-character name with
// index kSingleCharacter, and anything else gives an empty name and index 0.
std::string TSetKeys::KeyCodeToName(uint8_t code) {
  KeyNameIndex = 0;
  if (code == KeyCode::None) return {};
  for (size_t row = 1; row < kKeyNameCount; ++row) {
    if (KeyCodes[row] != code) continue;
    KeyNameIndex = static_cast<int>(row);
    return std::string(KeyNames[row]);
  }
  const auto ch = static_cast<uint8_t>(input_.MapVirtualKeyA(code, kVirtualKeyToChar));
  if (ch < 0x21 || ch > 0x7E) return {};
  KeyNameIndex = kSingleCharacter;
  return std::string(1, ToUpperAscii(static_cast<char>(ch)));
}

// The caption reads Shift, Ctrl, Alt, then the name. Alt starts a new line once the text passes 12
// units: "Shift + Ctrl + " is 15, so Alt breaks, while "Shift + " is 8 and does not.
void TSetKeys::ShowKeyCaption(int slot) {
  if (slot < 0 || slot >= model_.KeyCount) return;
  const uint8_t m = WorkingModifiers(slot);
  std::string text;
  if (m & kShift) text = "Shift";
  if (m & kCtrl) {
    AppendPlus(text);
    text += "Ctrl";
  }
  if (m & kAlt) {
    AppendPlus(text);
    if (Length(text) > kMaxLineLength) text += kLineBreak;
    text += "Alt";
  }
  // KeyCodeToName also sets KeyNameIndex as a side effect.
  const std::string name = KeyCodeToName(WorkingCode(slot));
  if (!name.empty()) {
    AppendPlus(text);
    text += name;
  }
  lblResult.SetCaption(text);
  KeyButtons[static_cast<size_t>(slot)]->SetCaption(text);
}

// Numbers outside 1..KeyCount are ignored. lblResult shows the button's stored caption, not a
// preview of the controls.
void TSetKeys::SelectKey(int n) {
  if (n < 1 || n > model_.KeyCount) return;
  SelectedKey = n;
  const int slot = n - 1;
  AALabel1.SetCaption(std::to_string(n));
  lblResult.SetCaption(KeyButtons[static_cast<size_t>(slot)]->Caption());
  const uint8_t m = WorkingModifiers(slot);
  chkShift.SetChecked((m & kShift) != 0);
  chkCtrl.SetChecked((m & kCtrl) != 0);
  chkAlt.SetChecked((m & kAlt) != 0);
  cbb1.SetText(KeyCodeToName(WorkingCode(slot)));
  for (const auto& button : KeyButtons) button->SetSelected(button->Tag == n);
}

// Builds the same text as ShowKeyCaption, but from the controls. breakMark records where the
// second line starts, so the key name's break is measured on that line. With all three modifiers,
// breakMark is 16 and the text reaches 22, giving 6 ≤ 12, so there is no second break. Without
// Alt, "Shift + Ctrl + " (15) pushes the key name onto a new line.
void TSetKeys::UpdatePreview() {
  std::string text;
  size_t breakMark = 0;
  if (chkShift.Checked()) text = "Shift";
  if (chkCtrl.Checked()) {
    AppendPlus(text);
    text += "Ctrl";
  }
  if (chkAlt.Checked()) {
    AppendPlus(text);
    if (Length(text) > kMaxLineLength) {
      breakMark = Length(text) + 1;
      text += kLineBreak;
    }
    text += "Alt";
  }
  std::string key = cbb1.Text();
  // An emptied key box names nothing: no dangling " + " in the preview.
  KeyNameIndex = 0;
  // One character is uppercased and accepted as it is. Longer text must match a name, ignoring
  // ASCII case, and is replaced by that name's spelling. With no match, the index stays 0 and the
  // key is left out of the preview.
  if (Length(key) == 1) {
    key = ToUpperAscii(key);
    KeyNameIndex = kSingleCharacter;
  } else if (!key.empty()) {
    for (size_t row = 1; row < kKeyNameCount; ++row) {
      if (!SameAsciiName(key, KeyNames[row])) continue;
      KeyNameIndex = static_cast<int>(row);
      key = KeyNames[row];
      break;
    }
  }
  // Writes the normalised text back only when it differs, for example "f5" becomes "F5".
  if (key != cbb1.Text()) cbb1.SetText(key);
  if (KeyNameIndex > 0) {
    AppendPlus(text);
    if (Length(text) - breakMark > kMaxLineLength) text += kLineBreak;
    text += key;
  }
  lblResult.SetCaption(text);
}

void TSetKeys::SetWorkingKey(int slot, uint8_t modifiers, uint8_t code) {
  if (slot < 0 || slot >= model_.KeyCount) return;
  // A slot is two bytes: modifiers at 2 x slot and the code at 2 x slot + 1.
  working_[2 * static_cast<size_t>(slot)] = modifiers;
  working_[2 * static_cast<size_t>(slot) + 1] = code;
}

// An empty box or unmatched text gives KeyCode::None. One character gives the low byte of
// VkKeyScanA, dropping the shift-state byte it returns, and a name gives its row's code.
uint8_t TSetKeys::KeyBoxCode() {
  const std::string& key = cbb1.Text();
  if (key.empty()) return KeyCode::None;
  if (Length(key) == 1) {
    // The key that types the character; its Shift is the user's to check.
    // A character no key types (outside ASCII) is no key: 0xFF.
    const int16_t scan = static_cast<unsigned char>(key[0]) < 0x80 ? input_.VkKeyScanA(key[0]) : int16_t{-1};
    return static_cast<uint8_t>(scan & 0xFF);
  }
  for (size_t row = 1; row < kKeyNameCount; ++row) {
    if (SameAsciiName(key, KeyNames[row])) return KeyCodes[row];
  }
  return KeyCode::None;
}

void TSetKeys::BtnUpdateClick() {
  const int slot = SelectedKey - 1;
  // The caption comes from the preview while the code is read from the key box itself. An index of
  // 0 also resets the box to the empty item.
  KeyButtons[static_cast<size_t>(slot)]->SetCaption(lblResult.Caption());
  if (KeyNameIndex == 0) cbb1.SetItemIndex(0);
  const auto modifiers = static_cast<uint8_t>(
      (chkShift.Checked() ? kShift : 0) | (chkAlt.Checked() ? kAlt : 0) | (chkCtrl.Checked() ? kCtrl : 0));
  SetWorkingKey(slot, modifiers, KeyBoxCode());
}

// Restores the model's default for the selected slot, indexed by slot, in the working copy only;
// the table itself changes only when the window closes.
void TSetKeys::BtnResetClick() {
  const int slot = SelectedKey - 1;
  if (model_.Keys == nullptr) return;
  const TKeyDefinition d = model_.Keys->Defaults[static_cast<size_t>(slot)];
  SetWorkingKey(slot, d.Modifiers, d.Code);
  ShowKeyCaption(slot);
  // ShowKeyCaption runs first so that SelectKey copies the new caption into lblResult and reloads
  // the controls from the restored values.
  SelectKey(SelectedKey);
}

void TSetKeys::CloseBtnClick() {
  // The result is kMrOk only when committing changed at least one table byte; otherwise it is
  // kMrCancel.
  SetModalResult(CommitKeys() ? kMrOk : kMrCancel);
  // Shown without a modal run, the window just hides.
  if (!Modal()) Hide();
}

void TSetKeys::FlatBtn1MouseDown(TFlatButton& sender) { sender.SetSelected(true); }

void TSetKeys::FlatBtn1Click(TFlatButton& sender) { SelectKey(sender.Tag); }

void TSetKeys::cbb1Change() { UpdatePreview(); }

void TSetKeys::chkCtrlMouseUp() { UpdatePreview(); }

void TSetKeys::FormMouseDown(TMouseButton button, int, int) {
  // Dragging with the left button on the window's background moves the window.
  if (button == TMouseButton::Left) BeginMove();
}

void TSetKeys::FormPaint(TCanvas& canvas) { DrawEdgeFrame(canvas, Width(), Height(), kFrameColor); }

void TSetKeys::BtnUpdateDrawFace(TCanvas& canvas, int w, int h, bool hot, bool down) {
  DrawCheckFace(canvas, w, h, hot, down, kFormColor);
}

void TSetKeys::CloseBtnDrawFace(TCanvas& canvas, int w, int h, bool hot, bool down) {
  DrawCrossFace(canvas, w, h, hot, down, kCloseHot);
}

}  // namespace vd
