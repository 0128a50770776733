#pragma once
// The interface languages: the caption table with every visible text, filled
// from the built-in Simplified Chinese texts or from a block of the language
// file beside the program, the language picked from the system's language id
// or from the user's choice, and that choice kept in "LanSetup.ini".
// Main thread only.

#include <array>
#include <cstdint>
#include <string>

namespace vd {

class System;
class Text;

// The interface's texts (UTF-8), in record order.
struct TAllCaption {
  std::string TabletFoundText, NoTabletText, TrayHintText, CloseText, OnlineText, ScreenMappingText,
      MonitorNameText, AllMonitorsNameText, ShowMenuText, StopMenuText, SelfDefineKeyText, PressureText,
      HardText, SoftText, DefaultKeyText, DefaultPressureText, DrawAreaText, ClearImageText, MouseModeText,
      HandWritingText, ExitTitleText, ExitQuestionText, DrawAreaNoticeText, SetKeysText, KeyNumberText,
      ReplugText, RotationText, RotateDirectionText, AndroidVersionText, AutoRotateText, CurrentAngleText,
      AngleText;
  friend bool operator==(const TAllCaption&, const TAllCaption&) = default;
};

// Block n of the language file holds the language of item n of this list.
inline constexpr std::array<const char*, 9> kLanguageList{
    "English", "Español", "简体中文", "繁體中文", "日本語", "한국어", "русский", "Français", "Português"};
// Lines per block of the language file; the last one of a block is not read.
constexpr int32_t kLanguageBlockLines = 34;
// The block (and list item) of the built-in texts.
constexpr int32_t kBuiltInLanguageIndex = 2;

// The [LanIndex] key of a Windows language id: "Spanish", "SChinese", ...,
// "English" for any id without a language of its own.
const char* LanguageNameOf(uint16_t languageId);

class TLanguage {
 public:
  TLanguage(System& system, Text& text);

  // Fills AllCaption for the system language id (or the user's choice) and
  // sets LanguageIndex and UserSelected. Missing or broken set-up files give
  // the built-in texts.
  void LoadLanguage(uint16_t languageId);
  // The built-in texts into every entry but SetKeysText, which keeps its text.
  void LoadDefaultCaptions();
  // Stores the user's choice (the flag and LanguageIndex) in LanSetup.ini when
  // that file exists; false when it does not or cannot be written.
  bool SaveLanguageChoice(bool userSelected);

  TAllCaption AllCaption;
  int32_t LanguageIndex = kBuiltInLanguageIndex;
  bool UserSelected = false;

 private:
  System& system_;
  Text& text_;
};

}  // namespace vd
