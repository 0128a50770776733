/*
 * Checks the language file copied beside the test program. It must match the copy in the source
 * data, be UTF-16LE, and hold one block per language of kLanguageList, each block equal to its
 * readable source file. The file is also loaded through each language's system id, and the
 * Simplified Chinese block is compared with the built-in captions.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Language.h"
#include "backends/sim/SimSystem.h"
#include "backends/sim/SimText.h"
#include "core/FileStore.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

// The build copies the data files beside the programs, tests included.
fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }
fs::path SourceData() { return VD_SOURCE_DATA; }

std::string ReadText(const fs::path& path) {
  const auto bytes = ReadWholeFile(path.string());
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The readable source of block n: data/lang/<n>-<language>.txt.
std::vector<std::string> SourceBlock(int n) {
  for (const auto& entry : fs::directory_iterator(SourceData() / "lang")) {
    // The dash after the number stops block 1 from matching a file of block 10.
    if (entry.path().filename().string().starts_with(std::to_string(n) + "-")) {
      return SplitLines(ReadText(entry.path()));
    }
  }
  return {};
}

TEST(ShippedLanguageFile, HoldsNineFullBlocksMadeFromTheirSources) {
  const std::string file = ReadText(ProgramFolder() / "TabletLan.txt");
  EXPECT_EQ(file, ReadText(SourceData() / "TabletLan.txt"));
  const TTextBody body = DetectEncoding(file);
  ASSERT_EQ(body.encoding, TextEncoding::Utf16Le);
  const std::vector<std::string> lines = SplitLines(DecodeUnicode(body));
  // The file holds exactly one block of kLanguageBlockLines lines for each listed language, with
  // nothing before or after.
  ASSERT_EQ(lines.size(), kLanguageList.size() * kLanguageBlockLines);
  for (int block = 0; block < static_cast<int>(kLanguageList.size()); ++block) {
    const auto first = lines.begin() + block * kLanguageBlockLines;
    // These are the text lines of the block; its last line must be empty and is checked apart from
    // them.
    const std::vector<std::string> used(first, first + kLanguageBlockLines - 1);
    for (size_t k = 0; k < used.size(); ++k)
      EXPECT_FALSE(used[k].empty()) << "block " << block << " line " << k;
    EXPECT_TRUE(first[kLanguageBlockLines - 1].empty()) << "block " << block;
    EXPECT_EQ(used, SourceBlock(block)) << "block " << block << " differs from its source; rebuild the file";
  }
}

TEST(ShippedLanguageFile, LoadsInEveryLanguageOfTheList) {
  // The system ids are listed in block order, so languageIds[block] must select that block.
  const uint16_t languageIds[] = {1033, 3082, 2052, 1028, 1041, 1042, 1049, 1036, 1046};
  TTempFolder user;
  SimSystem system;
  system.SetFolders(ProgramFolder().string(), user.Root());
  SimText text;
  for (int block = 0; block < static_cast<int>(kLanguageList.size()); ++block) {
    TLanguage language(system, text);
    language.LoadLanguage(languageIds[block]);
    const std::vector<std::string> source = SourceBlock(block);
    // Each source holds 33 text lines, read below by index 0 to 32.
    ASSERT_EQ(source.size(), 33u);
    EXPECT_EQ(language.LanguageIndex, block) << kLanguageList[block];
    EXPECT_FALSE(language.UserSelected);
    EXPECT_EQ(language.AllCaption.TabletFoundText, source[0]) << kLanguageList[block];
    EXPECT_EQ(language.AllCaption.SetKeysText, source[24]) << kLanguageList[block];
    EXPECT_EQ(language.AllCaption.AutoRotateText, source[32]) << kLanguageList[block];
    EXPECT_EQ(language.AllCaption.DrawAreaNoticeText, source[22] + "\r\n\r\n" + source[23]);
  }
  EXPECT_TRUE(fs::is_empty(user.Root()));  // the shipped set-up needs no repair
}

TEST(ShippedLanguageFile, SimplifiedChineseBlockIsTheBuiltInTable) {
  TTempFolder user;
  SimSystem system;
  system.SetFolders(ProgramFolder().string(), user.Root());
  SimText text;
  TLanguage shipped(system, text);
  shipped.LoadLanguage(2052);
  TLanguage builtIn(system, text);
  // LoadDefaultCaptions leaves SetKeysText as it was, so that caption is copied over and all the
  // others must be equal.
  builtIn.AllCaption.SetKeysText = shipped.AllCaption.SetKeysText;
  builtIn.LoadDefaultCaptions();
  EXPECT_EQ(shipped.AllCaption, builtIn.AllCaption);
}

}  // namespace
}  // namespace vd
