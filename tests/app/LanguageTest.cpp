/*
 * Tests TLanguage against files in a temporary program folder. It covers the choice of block from
 * the system language id, the set-up file and the user's stored pick, and which line of a block
 * fills each caption. It also covers how a pick is saved to the set-up, or to a user copy when the
 * program folder is shared, how each text encoding is read, and when the built-in captions are
 * kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Language.h"
#include "backends/sim/SimSystem.h"
#include "backends/sim/SimText.h"
#include "core/FileStore.h"
#include "core/Unicode.h"
#include "support/TempFolder.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

// Line k of block b reads "<mark>b-k"; the last line of each block is empty.
std::string Blocks(int blocks, const std::string& lineBreak = "\r\n", const std::string& mark = "") {
  // Example: Blocks(2, "\n", "x") gives "x0-0\n" through the block's text lines, then "\n", then
  // "x1-0\n" and so on.
  std::string text;
  for (int b = 0; b < blocks; ++b) {
    for (int k = 0; k < kLanguageBlockLines; ++k) {
      if (k < kLanguageBlockLines - 1) text += mark + std::to_string(b) + "-" + std::to_string(k);
      text += lineBreak;
    }
  }
  return text;
}

std::string Utf16(const std::string& utf8, bool bigEndian) {
  // The byte-order mark comes first, then each UTF-16 unit in the chosen byte order. A character
  // outside the basic plane takes two units.
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : Utf8ToUtf16(utf8)) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

class LanguageTest : public testing::Test {
 protected:
  LanguageTest() {
    fs::create_directories(tmp.Path("prog"));
    // Only the program folder is created; the user folder must appear only when a save needs it.
    system.SetFolders(tmp.Path("prog"), tmp.Path("user"));
  }
  void Write(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(WriteFileAtomically(tmp.Path("prog/" + name), {bytes.begin(), bytes.end()}));
  }
  std::string SetUp() const {
    const auto bytes = ReadWholeFile(tmp.Path("prog/LanSetup.ini"));
    // "(none)" tells a missing set-up file apart from an empty one.
    return bytes ? std::string(bytes->begin(), bytes->end()) : "(none)";
  }
  TAllCaption BuiltIn(const std::string& setKeys) {
    TLanguage builtIn(system, text);
    builtIn.LoadDefaultCaptions();
    // The built-in load leaves SetKeysText as it was, so the expected value is set explicitly.
    builtIn.AllCaption.SetKeysText = setKeys;
    return builtIn.AllCaption;
  }

  TTempFolder tmp;
  SimSystem system;
  SimText text;
  TLanguage language{system, text};
};

// This set-up maps English to block 0, Spanish to 1 and Japanese to 4. It has no key for
// Simplified Chinese.
const char kSetup[] = "[MainItem]\nLanguagesCount=9\n\n[LanIndex]\nEnglish=0\nSpanish=1\nJapanese=4\n";

TEST(LanguageName, FollowsTheSystemLanguageId) {
  const struct {
    uint16_t id;
    const char* name;
  } cases[] = {
      {1033, "English"},    {0, "English"},     {1034, "Spanish"},  {2058, "Spanish"},  {20490, "Spanish"},
      {10, "English"},      {21514, "English"}, {2052, "SChinese"}, {1028, "TChinese"}, {3076, "TChinese"},
      {5124, "TChinese"},   {4100, "English"},  {1041, "Japanese"}, {1042, "Korean"},   {25, "Russian"},
      {35, "Russian"},      {1049, "Russian"},  {1059, "Russian"},  {2073, "English"},  {12, "French"},
      {1036, "French"},     {6156, "French"},   {7180, "English"},  {22, "Portuguese"}, {1046, "Portuguese"},
      {2070, "Portuguese"},
  };
  // Each id must give the listed name; id 0 gives English as well.
  for (const auto& c : cases) EXPECT_STREQ(LanguageNameOf(c.id), c.name) << c.id;
}

// With no set-up file the built-in captions load whatever the system id, with index 2. SetKeysText
// keeps its value, and no set-up file is written.
TEST_F(LanguageTest, BuiltInTextsByteForByteWithoutSetUpFile) {
  language.AllCaption.SetKeysText = "kept";
  language.LoadLanguage(1033);
  const TAllCaption& c = language.AllCaption;
  EXPECT_EQ(c.TabletFoundText, "数位板连接在USB端口");
  EXPECT_EQ(c.CloseText, "(&O)关闭");
  EXPECT_EQ(c.MonitorNameText, "显示器 ");
  EXPECT_EQ(c.MouseModeText, " 标准鼠标模式（无压感）");
  EXPECT_EQ(c.ExitQuestionText, "退出该程序可能造成压感笔某些功能无法正常工作，是否继续退出？");
  EXPECT_EQ(c.DrawAreaNoticeText, "此区域仅供测试用途,\r\n\r\n不是绘画软件.");
  EXPECT_EQ(c.ReplugText, "请拔掉 usb 连接器并再次连接 usb 以重置手写笔!");
  EXPECT_EQ(c.AutoRotateText, "安卓设备需要关闭屏幕自动旋转功能");
  EXPECT_EQ(c.CurrentAngleText, "当前板面旋转角度：");
  EXPECT_EQ(c.AngleText, "旋转角度");
  EXPECT_EQ(c.SetKeysText, "kept");
  EXPECT_EQ(language.LanguageIndex, 2);
  EXPECT_FALSE(language.UserSelected);
  EXPECT_EQ(SetUp(), "(none)");
}

// Each set-up leads to no usable file: a zero or unreadable count, no file named, or a named file
// that is empty. In the first case the stored pick is ignored because it is not enabled. In the
// third case the enabled pick 5 sets the index although the texts stay built-in.
TEST_F(LanguageTest, BuiltInTextsWhenTheSetUpLeadsToNoFile) {
  const struct {
    const char* setup;
    int32_t index;
    bool userSelected;
  } cases[] = {
      {"[MainItem]\nLanguagesCount=0\nUserSelectLan=4\n", 2, false},
      {"[MainItem]\nLanguagesCount=junk\n", 2, false},
      {"[MainItem]\nLanguagesCount=9\nUserSelectLanEnable=1\nUserSelectLan=5\n", 5, true},
      {"[MainItem]\nLanguagesCount=9\nLanFile=Other.txt\n[LanIndex]\nEnglish=0\n", 2, false},
  };
  // TabletLan.txt is never written here, so only Other.txt exists, and it holds no block.
  Write("Other.txt", "");  // named but empty: no block at all
  for (const auto& c : cases) {
    Write("LanSetup.ini", c.setup);
    language.LoadLanguage(1033);
    EXPECT_EQ(language.AllCaption, BuiltIn("")) << c.setup;
    EXPECT_EQ(language.LanguageIndex, c.index) << c.setup;
    EXPECT_EQ(language.UserSelected, c.userSelected) << c.setup;
  }
}

// Without a [LanIndex] key for the system language, block 2 is used: Spanish without a Spanish
// key, or Simplified Chinese under kSetup. An enabled pick beats the system language, and a
// disabled one is ignored.
TEST_F(LanguageTest, PicksTheBlockOfTheSystemLanguageOrTheUsersChoice) {
  const struct {
    uint16_t id;
    const char* setup;
    int32_t block;
    bool userSelected;
  } cases[] = {
      {1033, kSetup, 0, false},
      {2058, kSetup, 1, false},
      {2058, "[MainItem]\nLanguagesCount=9\n[LanIndex]\nEnglish=0\n", 2, false},
      {2052, kSetup, 2, false},
      {1033, "[MainItem]\nLanguagesCount=9\nUserSelectLanEnable=1\nUserSelectLan=6\n[LanIndex]\nEnglish=0\n",
       6, true},
      {1033, "[MainItem]\nLanguagesCount=9\nUserSelectLanEnable=0\nUserSelectLan=6\n[LanIndex]\nEnglish=0\n",
       0, false},
  };
  // The BOM at the start marks the file as UTF-8.
  Write("TabletLan.txt", "\xEF\xBB\xBF" + Blocks(9));
  for (const auto& c : cases) {
    Write("LanSetup.ini", c.setup);
    language.LoadLanguage(c.id);
    EXPECT_EQ(language.LanguageIndex, c.block) << c.id << " " << c.setup;
    EXPECT_EQ(language.UserSelected, c.userSelected) << c.id << " " << c.setup;
    EXPECT_EQ(language.AllCaption.TabletFoundText, std::to_string(c.block) + "-0") << c.id << " " << c.setup;
  }
}

TEST_F(LanguageTest, EachEntryComesFromItsLineOfTheBlock) {
  Write("LanSetup.ini", kSetup);
  Write("TabletLan.txt", "\xEF\xBB\xBF" + Blocks(2));
  language.LoadLanguage(1033);
  const TAllCaption& c = language.AllCaption;
  EXPECT_EQ(c.TabletFoundText, "0-0");
  EXPECT_EQ(c.MonitorNameText, "0-6");
  EXPECT_EQ(c.ExitQuestionText, "0-21");
  EXPECT_EQ(c.DrawAreaNoticeText, "0-22\r\n\r\n0-23");
  EXPECT_EQ(c.SetKeysText, "0-24");
  EXPECT_EQ(c.KeyNumberText, "0-25");
  EXPECT_EQ(c.AndroidVersionText, "0-29");
  EXPECT_EQ(c.AutoRotateText, "0-32");
  EXPECT_EQ(c.CurrentAngleText, "0-30");
  EXPECT_EQ(c.AngleText, "0-31");
}

TEST_F(LanguageTest, TheUsersPickIsStoredAndWinsAtTheNextStart) {
  Write("LanSetup.ini", std::string("; installed\n") + kSetup);
  Write("TabletLan.txt", "\xEF\xBB\xBF" + Blocks(9));
  language.LoadLanguage(1033);
  language.LanguageIndex = 4;
  // The pick is added to [MainItem] after its existing keys. The leading comment line and the
  // other sections are kept as they were.
  ASSERT_TRUE(language.SaveLanguageChoice(true));
  EXPECT_EQ(SetUp(),
            "; installed\n[MainItem]\nLanguagesCount=9\nUserSelectLanEnable=1\nUserSelectLan=4\n\n"
            "[LanIndex]\nEnglish=0\nSpanish=1\nJapanese=4\n");
  // Once stored, the pick wins over every system id.
  for (const uint16_t id : {1033, 2052, 2058}) {
    TLanguage next(system, text);
    next.LoadLanguage(id);
    EXPECT_EQ(next.LanguageIndex, 4) << id;
    EXPECT_TRUE(next.UserSelected);
    EXPECT_EQ(next.AllCaption.TabletFoundText, "4-0");
  }
}

// An installed program's folder is the package's: the user's pick lives in a
// user copy of the set-up that holds only the pick, so the set-up of a later
// package (more languages, another file) still takes effect.
TEST_F(LanguageTest, TheUsersPickOutlivesANewerInstalledSetUp) {
  // With a shared program folder, saving leaves the shipped set-up untouched and writes a user
  // copy with CRLF breaks that holds only the pick.
  system.SetProgramFolderShared(true);
  const std::string shipped = std::string("; installed\n") + kSetup;
  Write("LanSetup.ini", shipped);
  Write("TabletLan.txt", "\xEF\xBB\xBF" + Blocks(9));
  language.LoadLanguage(1033);
  language.LanguageIndex = 4;
  ASSERT_TRUE(language.SaveLanguageChoice(true));
  EXPECT_EQ(SetUp(), shipped);
  const auto user = ReadWholeFile(tmp.Path("user/LanSetup.ini"));
  ASSERT_TRUE(user);
  EXPECT_EQ(std::string(user->begin(), user->end()),
            "[MainItem]\r\nUserSelectLanEnable=1\r\nUserSelectLan=4\r\n");

  // The next package ships ten languages in a file of another name.
  Write("Lan10.txt", "\xEF\xBB\xBF" + Blocks(10, "\r\n", "new"));
  Write("LanSetup.ini", "[MainItem]\nLanFile=Lan10.txt\nLanguagesCount=10\n[LanIndex]\nEnglish=9\n");
  TLanguage upgraded(system, text);
  // The user's pick 4 still applies, now read from the new package's file, so the text is
  // "new4-0".
  upgraded.LoadLanguage(1033);
  EXPECT_TRUE(upgraded.UserSelected);
  EXPECT_EQ(upgraded.LanguageIndex, 4);
  EXPECT_EQ(upgraded.AllCaption.TabletFoundText, "new4-0");
  // Clearing the pick lets the new set-up's English=9 take effect.
  upgraded.SaveLanguageChoice(false);
  TLanguage system9(system, text);
  system9.LoadLanguage(1033);
  EXPECT_EQ(system9.LanguageIndex, 9);

  // One that ships fewer: the pick is repaired in the user's copy alone.
  Write("LanSetup.ini", "[MainItem]\nLanguagesCount=3\n[LanIndex]\nEnglish=0\n");
  // The pick 4 is stored while the set-up counts only 3 languages. The next load rejects it and
  // rewrites the user copy alone, so a later load sees no pick either.
  ASSERT_TRUE(upgraded.SaveLanguageChoice(true));
  TLanguage fewer(system, text);
  fewer.LoadLanguage(1033);
  EXPECT_FALSE(fewer.UserSelected);
  EXPECT_EQ(fewer.LanguageIndex, 0);
  EXPECT_EQ(SetUp(), "[MainItem]\nLanguagesCount=3\n[LanIndex]\nEnglish=0\n");
  TLanguage after(system, text);
  after.LoadLanguage(1033);
  EXPECT_FALSE(after.UserSelected);
}

TEST_F(LanguageTest, WithoutSetUpFileAChoiceCannotBeStored) {
  language.LanguageIndex = 4;
  // With no set-up file, saving fails and creates neither the file nor the user folder.
  EXPECT_FALSE(language.SaveLanguageChoice(true));
  EXPECT_FALSE(fs::exists(tmp.Path("prog/LanSetup.ini")));
  EXPECT_FALSE(fs::exists(tmp.Path("user")));
}

TEST_F(LanguageTest, AChoiceBeyondTheBlocksIsRepairedInTheFile) {
  Write("TabletLan.txt", "\xEF\xBB\xBF" + Blocks(9));
  // Both stored picks lie outside the 9 blocks. The load falls back to index 2 and rewrites the
  // set-up with the pick disabled and set to 2.
  for (const char* stored : {"9", "-1"}) {
    Write("LanSetup.ini",
          std::string("[MainItem]\nLanguagesCount=9\nUserSelectLanEnable=1\nUserSelectLan=") + stored + "\n");
    language.LoadLanguage(1041);  // Japanese has no [LanIndex] key here
    EXPECT_EQ(language.LanguageIndex, 2) << stored;
    EXPECT_FALSE(language.UserSelected);
    EXPECT_EQ(language.AllCaption.TabletFoundText, "2-0");
    EXPECT_EQ(SetUp(), "[MainItem]\nLanguagesCount=9\nUserSelectLanEnable=0\nUserSelectLan=2\n");
  }
}

TEST_F(LanguageTest, EveryEncodingAndLineBreakGivesTheSameTexts) {
  const std::string mark = "é中😀";
  Write("LanSetup.ini", kSetup);
  Write("TabletLan.txt", "\xEF\xBB\xBF" + Blocks(2, "\r\n", mark));
  language.LoadLanguage(2058);
  const TAllCaption expected = language.AllCaption;
  // This is block 1 because 2058 maps to Spanish, which kSetup gives block 1.
  ASSERT_EQ(expected.TabletFoundText, mark + "1-0");

  // The same texts must come from UTF-16LE with CRLF, UTF-16BE with LF, UTF-8 with a BOM and CR
  // alone, and UTF-8 without a BOM.
  for (const std::string& file : {Utf16(Blocks(2, "\r\n", mark), false), Utf16(Blocks(2, "\n", mark), true),
                                  "\xEF\xBB\xBF" + Blocks(2, "\r", mark), Blocks(2, "\n", mark)}) {
    Write("TabletLan.txt", file);
    TLanguage other(system, text);
    other.LoadLanguage(2058);
    // The first bytes of the file name the failing case.
    EXPECT_EQ(other.AllCaption, expected) << file.substr(0, 8);
  }
  // Without a mark the file is in the system code page, here a single-byte one.
  Write("TabletLan.txt", Blocks(2, "\r\n", "\xE9"));
  // A code page where byte 0xE9 reads as é.
  SimText latin1(SimText::Latin1());
  TLanguage ansi(system, latin1);
  ansi.LoadLanguage(2058);
  EXPECT_EQ(ansi.AllCaption.TabletFoundText, "é1-0");
  EXPECT_EQ(ansi.AllCaption.DrawAreaNoticeText, "é1-22\r\n\r\né1-23");
}

TEST_F(LanguageTest, ABlockTheFileDoesNotHoldInFullKeepsTheBuiltInTexts) {
  const struct {
    // For the first case, cutting the last text line and the final empty line leaves block 1 one
    // line short. English=2 names a block past the two in the file, and -1 names none.
    size_t cut;  // bytes of the last lines dropped
    const char* englishBlock;
  } cases[] = {
      {std::string("1-32\r\n\r\n").size(), "1"},  // block 1 lacks its line 32
      {0, "2"},                                   // no block 2 at all
      {0, "-1"},
  };
  Write("TabletLan.txt", "\xEF\xBB\xBF" + Blocks(1));
  Write("LanSetup.ini", kSetup);
  // A first full load fills every caption from block 0, so the test can see the other captions go
  // back to the built-in texts. SetKeysText keeps "0-24".
  language.LoadLanguage(1033);
  ASSERT_EQ(language.AllCaption.SetKeysText, "0-24");
  for (const auto& c : cases) {
    const std::string file = "\xEF\xBB\xBF" + Blocks(2);
    Write("TabletLan.txt", file.substr(0, file.size() - c.cut));
    Write("LanSetup.ini", std::string("[MainItem]\nLanguagesCount=9\n[LanIndex]\nEnglish=") + c.englishBlock);
    language.LoadLanguage(1033);
    EXPECT_EQ(language.AllCaption, BuiltIn("0-24")) << c.englishBlock;
    EXPECT_EQ(language.LanguageIndex, 2) << c.englishBlock;
  }
}

}  // namespace
}  // namespace vd
