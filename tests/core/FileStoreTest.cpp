#include <gtest/gtest.h>

#include <filesystem>

#include "core/FileStore.h"
#include "support/TempFolder.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

TEST(FileStore, WritesBesideTheProgramAndReadsBack) {
  TTempFolder tmp;
  TFileStore store(tmp.Path("prog"), tmp.Path("user"));
  fs::create_directories(tmp.Path("prog"));
  ASSERT_TRUE(store.Write("R701Def.bin", Bytes{1, 2, 3}));
  EXPECT_EQ(store.Read("R701Def.bin"), (Bytes{1, 2, 3}));
  EXPECT_TRUE(fs::exists(tmp.Path("prog/R701Def.bin")));
  EXPECT_FALSE(fs::exists(tmp.Path("user")));
  ASSERT_TRUE(store.Write("R701Def.bin", Bytes{9}));  // replaces, leaves no temporary behind
  EXPECT_EQ(store.Read("R701Def.bin"), (Bytes{9}));
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.Path("prog")), fs::directory_iterator{}), 1);
}

TEST(FileStore, FallsBackToTheUserFolderAndPrefersItAfterwards) {
  TTempFolder tmp;
  // The program folder is missing, as good as read-only for the writer.
  TFileStore store(tmp.Path("missing"), tmp.Path("user"));
  EXPECT_FALSE(store.Read("LanSetup.ini"));
  EXPECT_FALSE(ReadWholeFile(tmp.Root()));  // a folder is no file
  ASSERT_TRUE(store.Write("LanSetup.ini", Bytes{'a'}));
  EXPECT_EQ(store.ReadPath("LanSetup.ini"), tmp.Path("user/LanSetup.ini"));
  EXPECT_EQ(store.Read("LanSetup.ini"), (Bytes{'a'}));
}

TEST(FileStore, NeverWritesIntoASharedProgramFolder) {
  TTempFolder tmp;
  fs::create_directories(tmp.Path("prog"));
  ASSERT_TRUE(WriteFileAtomically(tmp.Path("prog/R701Def.bin"), Bytes{1}));
  // Writable, as it is for root, but the package's.
  TFileStore store(tmp.Path("prog"), tmp.Path("user"), true);
  EXPECT_FALSE(store.WriteProgramCopy("R701Def.bin", Bytes{2}));
  ASSERT_TRUE(store.Write("R701Def.bin", Bytes{3}));
  EXPECT_EQ(ReadWholeFile(tmp.Path("prog/R701Def.bin")), (Bytes{1}));
  EXPECT_EQ(store.Read("R701Def.bin"), (Bytes{3}));
  EXPECT_EQ(store.ReadProgramCopy("R701Def.bin"), (Bytes{1}));
}

TEST(FileStore, FailedWriteKeepsTheOldFile) {
  TTempFolder tmp;
  const std::string path = tmp.Path("f.bin");
  ASSERT_TRUE(WriteFileAtomically(path, Bytes{7, 7}));
  EXPECT_FALSE(WriteFileAtomically(tmp.Path("no/such/folder/f.bin"), Bytes{1}));
  EXPECT_EQ(ReadWholeFile(path), (Bytes{7, 7}));
  // The rename fails when a non-empty folder stands in the way; no temporary is left.
  fs::create_directories(tmp.Path("busy/inner"));
  EXPECT_FALSE(WriteFileAtomically(tmp.Path("busy"), Bytes{1}));
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.Root()), fs::directory_iterator{}), 2);
}

}  // namespace
}  // namespace vd
