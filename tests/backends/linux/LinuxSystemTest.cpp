/*
 * Tests two helpers. One maps a POSIX locale name to a Windows language id. The other chooses the
 * data folder from the program's own folder.
 */
#include "backends/linux/LinuxSystem.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempFolder.h"

namespace vd {
namespace {

TEST(LanguageIdOfLocale, GivesTheWindowsIdOfTheLanguageAndTerritory) {
  struct TCase {
    const char* locale;
    uint16_t id;
  };
  // Languages without an entry, an empty locale and "C" all give 1033. Encodings and "@" modifiers
  // are ignored, and a bare "zh" counts as zh_CN. "zhx" and "rue_UA" show that the language must
  // match whole, not by prefix.
  const TCase cases[] = {
      {"en_US.UTF-8", 1033}, {"de_DE.UTF-8", 1033}, {"", 1033},
      {"C", 1033},           {"zh_CN.UTF-8", 2052}, {"zh_TW.UTF-8", 1028},
      {"zh_HK", 3076},       {"zh", 2052},          {"es_ES.UTF-8", 1034},
      {"es_MX.UTF-8", 2058}, {"ja_JP.UTF-8", 1041}, {"ko_KR", 1042},
      {"ru_RU.UTF-8", 1049}, {"fr_FR@euro", 1036},  {"fr_CA.UTF-8", 3084},
      {"pt_BR.UTF-8", 1046}, {"pt_PT", 2070},       {"zhx", 1033},
      {"rue_UA", 1033},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(LanguageIdOfLocale(c.locale), c.id);
  }
}

TEST(DataFolderOf, IsTheInstalledFolderWhenThereIsOneElseTheProgramsOwn) {
  TTempFolder tmp;
  std::filesystem::create_directories(tmp.Path("usr/bin"));
  std::filesystem::create_directories(tmp.Path("build/bin"));
  std::filesystem::create_directories(tmp.Path("usr/share/videdadozavor"));
  const TDataFolder installed = DataFolderOf(tmp.Path("usr/bin"), "../share/videdadozavor");
  // The expected path has no "..", so the relative part is resolved rather than just appended.
  // build/share/videdadozavor is never created, so the second call falls back.
  EXPECT_EQ(installed.Path, tmp.Path("usr/share/videdadozavor"));
  EXPECT_TRUE(installed.Shared);
  const TDataFolder build = DataFolderOf(tmp.Path("build/bin"), "../share/videdadozavor");
  EXPECT_EQ(build.Path, tmp.Path("build/bin"));
  EXPECT_FALSE(build.Shared);
}

}  // namespace
}  // namespace vd
