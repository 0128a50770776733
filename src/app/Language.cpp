/*
 * Fills the caption table from LanSetup.ini and the language file in the program's file store.
 * LoadLanguage turns the system language id into a [LanIndex] key and reads the file name,
 * language count and user choice from the ini. It takes the block from that choice or from the
 * key. A missing file, a count of zero or a short block falls back to the built-in texts, with
 * LanguageIndex 2. Both paths walk one table that pairs each caption field with its line in the
 * block and its built-in text. SaveLanguageChoice writes the flag and index back.
 */
#include "app/Language.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/TextLines.h"
#include "core/FileStore.h"
#include "core/LayeredIniFile.h"
#include "platform/System.h"
#include "platform/Text.h"

namespace vd {

namespace {

constexpr char kSetupFile[] = "LanSetup.ini";
constexpr char kMainItem[] = "MainItem";
constexpr char kLanIndex[] = "LanIndex";
constexpr char kDefaultLanguageFile[] = "TabletLan.txt";
// The notice of the test area is two lines of a block, shown with an empty line between.
constexpr int32_t kNoticeSecondLine = 23;
constexpr char kNoticeJoin[] = "\r\n\r\n";

// Each row ties a caption field, by member pointer, to its line within a 34-line block; the
// loaders assign through the pointer, so row order does not matter.
struct TCaptionSource {
  std::string TAllCaption::*entry;
  int32_t line;         // within the block
  const char* builtIn;  // nullptr: no built-in text
};

const std::array<TCaptionSource, 32> kCaptionSources{{
    {&TAllCaption::TabletFoundText, 0, "数位板连接在USB端口"},
    {&TAllCaption::NoTabletText, 1, "没有找到数位板设备"},
    {&TAllCaption::TrayHintText, 2, "数位板服务"},
    {&TAllCaption::CloseText, 3, "(&O)关闭"},
    {&TAllCaption::OnlineText, 4, "(&N)官网"},
    {&TAllCaption::ScreenMappingText, 5, "映射绘画范围到屏幕"},
    {&TAllCaption::MonitorNameText, 6, "显示器 "},
    {&TAllCaption::AllMonitorsNameText, 7, "全部显示器"},
    {&TAllCaption::ShowMenuText, 8, "设置"},
    {&TAllCaption::StopMenuText, 9, "关闭服务"},
    {&TAllCaption::SelfDefineKeyText, 10, "自定义功能按键"},
    {&TAllCaption::PressureText, 11, "压感微调"},
    {&TAllCaption::HardText, 12, "硬"},
    {&TAllCaption::SoftText, 13, "软"},
    {&TAllCaption::DefaultKeyText, 14, "默认值"},
    {&TAllCaption::DefaultPressureText, 15, "默认值"},
    {&TAllCaption::DrawAreaText, 16, "测试绘画区"},
    {&TAllCaption::ClearImageText, 17, "清除笔迹"},
    {&TAllCaption::MouseModeText, 18, " 标准鼠标模式（无压感）"},
    {&TAllCaption::HandWritingText, 19, " 开启手写识别功能"},
    {&TAllCaption::ExitTitleText, 20, "注意"},
    {&TAllCaption::ExitQuestionText, 21, "退出该程序可能造成压感笔某些功能无法正常工作，是否继续退出？"},
    {&TAllCaption::DrawAreaNoticeText, 22, "此区域仅供测试用途,\r\n\r\n不是绘画软件."},
    {&TAllCaption::SetKeysText, 24, nullptr},
    {&TAllCaption::KeyNumberText, 25, "按键编号"},
    {&TAllCaption::ReplugText, 26, "请拔掉 usb 连接器并再次连接 usb 以重置手写笔!"},
    {&TAllCaption::RotationText, 27, "安卓模式"},
    {&TAllCaption::RotateDirectionText, 28, "安卓模式旋转方向"},
    {&TAllCaption::AndroidVersionText, 29, "注意：需要安卓4.4以上版本支持OTG的设备"},
    {&TAllCaption::AutoRotateText, 32, "安卓设备需要关闭屏幕自动旋转功能"},
    {&TAllCaption::CurrentAngleText, 30, "当前板面旋转角度："},
    {&TAllCaption::AngleText, 31, "旋转角度"},
}};

// Lines 0..32 of a block are read.
constexpr int64_t kUsedBlockLines = 33;

// Each list is zero-padded to seven ids; LanguageNameOf rejects id 0 before searching, so the
// padding never matches.
struct TLanguageIds {
  const char* name;
  std::array<uint16_t, 7> ids;  // 0 ends a shorter list
};
const std::array<TLanguageIds, 7> kLanguageIds{{
    {"SChinese", {2052}},
    {"TChinese", {1028, 3076, 5124}},
    {"Japanese", {1041}},
    {"Korean", {1042}},
    {"Russian", {25, 35, 1049, 1059}},
    {"French", {12, 1036, 2060, 3084, 4108, 5132, 6156}},
    {"Portuguese", {22, 1046, 2070}},
}};

}  // namespace

// Example: 0x0C0A (3082) has low bits 0x0A and sublanguage 3082 >> 10 = 3, so it is Spanish. 2052
// finds SChinese; 0 and unlisted ids give English.
const char* LanguageNameOf(uint16_t languageId) {
  // Primary language 0x0A with sublanguages 1 to 20: 0x040A, 0x080A, ... 0x500A.
  if ((languageId & 0x3FF) == 0x0A && languageId >> 10 >= 1 && languageId >> 10 <= 20) return "Spanish";
  for (const TLanguageIds& language : kLanguageIds) {
    if (languageId != 0 &&
        std::find(language.ids.begin(), language.ids.end(), languageId) != language.ids.end()) {
      return language.name;
    }
  }
  return "English";
}

TLanguage::TLanguage(System& system, Text& text) : system_(system), text_(text) {}

void TLanguage::LoadDefaultCaptions() {
  for (const TCaptionSource& source : kCaptionSources) {
    if (source.builtIn != nullptr) AllCaption.*source.entry = source.builtIn;
  }
}

void TLanguage::LoadLanguage(uint16_t languageId) {
  UserSelected = false;
  // Reset first so every early return below leaves the built-in index and no user choice.
  LanguageIndex = kBuiltInLanguageIndex;
  const char* languageName = LanguageNameOf(languageId);

  const TFileStore store = FileStoreOf(system_);
  TLayeredIniFile ini(store, kSetupFile);
  if (!ini.Exists()) return LoadDefaultCaptions();
  const std::string languageFile = ini.ReadString(kMainItem, "LanFile", kDefaultLanguageFile);
  const int32_t languagesCount = ini.ReadInteger(kMainItem, "LanguagesCount", 0);
  if (languagesCount <= 0) return LoadDefaultCaptions();

  UserSelected = ini.ReadBool(kMainItem, "UserSelectLanEnable", false);
  LanguageIndex = ini.ReadInteger(kMainItem, "UserSelectLan", kBuiltInLanguageIndex);
  // A stored choice out of range, e.g. 9 with a count of 9 (valid 0..8), is reset to 2 and written
  // back so the next start reads a valid one; a failed save is not reported.
  if (LanguageIndex < 0 || LanguageIndex > languagesCount - 1) {
    UserSelected = false;
    LanguageIndex = kBuiltInLanguageIndex;
    ini.WriteInteger(kMainItem, "UserSelectLan", kBuiltInLanguageIndex);
    ini.WriteBool(kMainItem, "UserSelectLanEnable", false);
    ini.Save();
  }

  // The ini holds the file name in the ANSI code page, and it is converted to UTF-8 before the
  // store is asked for it.
  const auto file = store.Read(text_.AnsiToUtf8(languageFile));
  if (!file) return LoadDefaultCaptions();
  const std::vector<std::string> lines = TextFileLines(*file, text_);

  // The system language's key gives the block. A user's choice overrides it; otherwise that block
  // becomes the index shown in the list.
  int32_t block = ini.ReadInteger(kLanIndex, languageName, kBuiltInLanguageIndex);
  if (UserSelected) {
    block = LanguageIndex;
  } else {
    LanguageIndex = block;
  }
  // A block the file does not hold in full would leave windows half-labelled:
  // the built-in texts stand in, and the list shows their language.
  const int64_t first = int64_t{kLanguageBlockLines} * block;
  if (block < 0 || static_cast<int64_t>(lines.size()) < first + kUsedBlockLines) {
    LanguageIndex = kBuiltInLanguageIndex;
    return LoadDefaultCaptions();
  }
  const auto line = [&](int32_t k) { return lines[static_cast<size_t>(first + k)]; };
  for (const TCaptionSource& source : kCaptionSources) AllCaption.*source.entry = line(source.line);
  AllCaption.DrawAreaNoticeText += kNoticeJoin + line(kNoticeSecondLine);
}

bool TLanguage::SaveLanguageChoice(bool userSelected) {
  TLayeredIniFile ini(FileStoreOf(system_), kSetupFile);
  if (!ini.Exists()) return false;
  ini.WriteBool(kMainItem, "UserSelectLanEnable", userSelected);
  // Stores whatever LanguageIndex holds now: the value LoadLanguage settled on, or one the caller
  // set since.
  ini.WriteInteger(kMainItem, "UserSelectLan", LanguageIndex);
  return ini.Save();
}

}  // namespace vd
