/*
 * Tests the INI reader and writer against the behaviour of the profile calls. Section and key
 * names match without regard to case and with surrounding blanks trimmed. The first matching
 * section and key win. Integers parse leniently. Writes edit or insert a single line and keep the
 * file's line breaks and byte order mark.
 */
#include <gtest/gtest.h>

#include "core/IniFile.h"

namespace vd {
namespace {

// The sample holds a key before any section, a commented-out key, a padded lowercase section
// header and a later duplicate of that section, so each lookup rule below has a line to act on.
const char kSample[] =
    "; set-up of the languages\r\n"
    "stray=1\r\n"
    "[MainItem]\r\n"
    "LanFile = \"TabletLan.txt\"\r\n"
    "LanguagesCount=9\r\n"
    "; UserSelectLan=7\r\n"
    "\r\n"
    "[  lanindex ]\r\n"
    "ENGLISH=0\r\n"
    "english=5\r\n"
    "[LanIndex]\r\n"
    "Korean=5\r\n";

TEST(IniFile, LooksUpSectionsAndKeysLikeTheProfileCalls) {
  const TIniFile ini(kSample);
  EXPECT_EQ(ini.ReadString("mainitem", "LANFILE", "x"), "TabletLan.txt");  // trimmed, quotes removed
  EXPECT_EQ(ini.ReadInteger("LanIndex", "English", 2), 0);                 // first section and key win
  EXPECT_EQ(ini.ReadInteger("LanIndex", "Korean", 2), 2);                  // later duplicate section unseen
  EXPECT_EQ(ini.ReadInteger("MainItem", "UserSelectLan", 2), 2);           // a comment is no key
  EXPECT_EQ(ini.ReadInteger("MainItem", "stray", 2), 2);  // keys before any section belong nowhere
  EXPECT_EQ(ini.ReadString("Nothing", "LanFile"), std::nullopt);
}

// Integers read as a leading optional sign and decimal digits. Trailing text is ignored, "0x10"
// reads as 0, and no digits at all gives the default. An out-of-range value wraps to 32 bits:
// 4294967297 = 2^32 + 1 gives 1.
TEST(IniFile, ReadsIntegersAsGetPrivateProfileIntDoes) {
  const struct {
    const char* value;
    int32_t expected;
  } cases[] = {
      {"12", 12},  {" -3 ", -3}, {"+7", 7}, {"12abc", 12},     {"0x10", 0},
      {"abc", 99}, {"", 99},     {"-", 99}, {"4294967297", 1}, {"-2147483648", INT32_MIN},
  };
  for (const auto& c : cases) {
    const TIniFile ini(std::string("[S]\nK=") + c.value + "\n");
    EXPECT_EQ(ini.ReadInteger("S", "K", 99), c.expected) << '"' << c.value << '"';
  }
  const TIniFile ini("[S]\nOn=2\nOff=0\nJunk=x\n");
  // Any integer other than zero reads as true, and zero as false.
  EXPECT_TRUE(ini.ReadBool("S", "On", false));
  EXPECT_FALSE(ini.ReadBool("S", "Off", true));
  EXPECT_TRUE(ini.ReadBool("S", "Junk", true));  // garbage gives the default
  EXPECT_FALSE(ini.ReadBool("S", "Missing", false));
}

// An existing key keeps its spelling and only its value changes. A key missing from a section is
// inserted after that section's last non-blank line, here after the comment. A new section is
// added at the end after an empty line, using the file's CRLF breaks.
TEST(IniFile, WritesChangeOnlyTheirLineAndKeepTheRest) {
  TIniFile ini(kSample);
  ini.WriteBool("MAINITEM", "languagescount", true);
  ini.WriteInteger("MainItem", "UserSelectLan", 4);
  ini.WriteBool("LanIndex", "English", false);
  ini.WriteString("Extra", "Name", "v");
  EXPECT_EQ(ini.Text(),
            "; set-up of the languages\r\n"
            "stray=1\r\n"
            "[MainItem]\r\n"
            "LanFile = \"TabletLan.txt\"\r\n"
            "LanguagesCount=1\r\n"
            "; UserSelectLan=7\r\n"
            "UserSelectLan=4\r\n"
            "\r\n"
            "[  lanindex ]\r\n"
            "ENGLISH=0\r\n"
            "english=5\r\n"
            "[LanIndex]\r\n"
            "Korean=5\r\n"
            "\r\n"
            "[Extra]\r\n"
            "Name=v\r\n");
}

// An empty file gets CRLF breaks. An LF file keeps LF. A file whose last line has no break gets
// one added before the new key, but no trailing break. A leading byte order mark stays in place.
TEST(IniFile, KeepsTheFilesLineBreaksAndMark) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"", "[S]\r\nK=1\r\n"},
      {"[S]\nA=0\n", "[S]\nA=0\nK=1\n"},
      {"[S]\r\nA=0", "[S]\r\nA=0\r\nK=1"},
      {"\xEF\xBB\xBF[S]\nK=0\n", "\xEF\xBB\xBF[S]\nK=1\n"},
  };
  for (const auto& c : cases) {
    TIniFile ini(c.before);
    ini.WriteBool("S", "K", true);
    EXPECT_EQ(ini.Text(), c.after) << c.before;
  }
}

}  // namespace
}  // namespace vd
