#pragma once
// The key-setting window of a tablet model with programmable keys: the user
// gives each key a key, a mouse action or a modifier combination. One window
// class for both models, built from the model's description
// (keys/SetKeysModels.h): SetKeysR701 with 12 keys and SetKeysR703 with 4.
//
// Each showing is one modal run: the first N slots of the button manager's
// key table are copied into a working copy, the user edits only that, and
// the close button writes back the bytes that differ (the window ends with
// OK when any did). Key number n is slot n - 1. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "keys/SetKeysModels.h"
#include "widgets/AALabel.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/FlatButton.h"
#include "widgets/Form.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/ShadowPanel.h"

namespace vd {

class Desktop;
class Input;

// The texts the window takes from the interface language at each showing.
struct TSetKeysTexts {
  std::string KeyNumberText = "按键编号";
  std::string DefaultKeyText = "默认值";
};

class TSetKeys : public TForm {
 public:
  static constexpr int kSingleCharacter = 1000;  // KeyNameIndex of a one-character key
  static constexpr size_t kMaxLineLength = 12;   // characters before a line break
  static constexpr TColor kFormColor = 15790320;
  static constexpr TColor kFrameColor = 8421504;

  // input answers the layout's questions (MapVirtualKeyA, VkKeyScanA);
  // desktop, when there is one, centres the window on the screen.
  TSetKeys(EventLoop& loop, Input& input, const TSetKeysModel& model, Desktop* desktop = nullptr);
  ~TSetKeys() override;

  const TSetKeysModel& Model() const { return model_; }

  // The button manager's 64-byte key table, edited through the working copy.
  // Null: the window shows and commits nothing.
  void SetKeyData(uint8_t* keyData);
  void LoadKeyCaptions();
  // Writes the working copy over the table's first 2 x N bytes, only the
  // bytes that differ; true when any did.
  bool CommitKeys();
  // The name shown for a key code; sets KeyNameIndex.
  std::string KeyCodeToName(uint8_t code);
  void ShowKeyCaption(int slot);
  void SelectKey(int n);
  void UpdatePreview();
  // A slot beyond the working copy is ignored.
  void SetWorkingKey(int slot, uint8_t modifiers, uint8_t code);
  const uint8_t* WorkingCopy() const { return working_.data(); }

  // Handlers.
  void FormCreate();
  void FormShow();
  void FormPaint(TCanvas& canvas);
  void FormMouseDown(TMouseButton button, int x, int y);
  void FlatBtn1MouseDown(TFlatButton& sender);
  void FlatBtn1Click(TFlatButton& sender);
  void cbb1Change();
  void chkCtrlMouseUp();
  void BtnUpdateClick();
  void BtnUpdateDrawFace(TCanvas& canvas, int w, int h, bool hot, bool down);
  void BtnResetClick();
  void CloseBtnClick();
  void CloseBtnDrawFace(TCanvas& canvas, int w, int h, bool hot, bool down);

  // The current language's texts; without it the built-in ones.
  std::function<TSetKeysTexts()> OnLanguageTexts;

  int SelectedKey = 1;
  // What the key box names: 0 nothing valid, 1..31 a row of KeyNames,
  // kSingleCharacter one character.
  int KeyNameIndex = 0;

  // ---- Controls, in the order they lie on top of each other.
  TFlatButton CloseBtn{this, "CloseBtn"};
  TFlatButton BtnUpdate{this, "BtnUpdate"};
  TFlatButton BtnReset{this, "BtnReset"};
  TLabel lbl1{this, "lbl1"};
  TAALabel AALabel1{this, "AALabel1"};
  TGroupBox GroupBox1{this, "GroupBox1"};
  TComboBox cbb1{&GroupBox1, "cbb1"};
  TCheckBox chkShift{&GroupBox1, "chkShift"};
  TCheckBox chkCtrl{&GroupBox1, "chkCtrl"};
  TCheckBox chkAlt{&GroupBox1, "chkAlt"};
  TPanel pnl1{&GroupBox1, "pnl1"};
  TLabel lblResult{&pnl1, "lblResult"};
  TShadowPanel Panel1{this, "Panel1"};
  // FlatBtn1 .. FlatBtnN in Panel1, Tag 1..N.
  std::vector<std::unique_ptr<TFlatButton>> KeyButtons;

 private:
  void LayOut();
  // The modifier byte and code of a slot of the working copy.
  uint8_t WorkingModifiers(int slot) const { return working_[2 * static_cast<size_t>(slot)]; }
  uint8_t WorkingCode(int slot) const { return working_[2 * static_cast<size_t>(slot) + 1]; }
  // The code of what the key box holds: a name's code, a character's key.
  uint8_t KeyBoxCode();

  Input& input_;
  Desktop* desktop_;
  const TSetKeysModel& model_;
  uint8_t* keyData_ = nullptr;
  std::array<uint8_t, 2 * TSetKeysModel::kMaxKeys> working_{};
};

}  // namespace vd
