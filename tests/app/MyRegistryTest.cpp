/*
 * Tests TMyRegistry against simulated registry, system, shell and log objects, which record every
 * write, message box and log line so the tests can check them. Each test builds a TMyRegistry in
 * an inner scope, so the save its destructor makes can be checked once the scope closes. The
 * helpers read that state back. A TMyRegistry reads three DWORD values and writes any that are
 * missing. It shows its first failure in a box and sends later ones to the log.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/MyRegistry.h"
#include "backends/sim/SimLog.h"
#include "backends/sim/SimRegistry.h"
#include "backends/sim/SimShell.h"
#include "backends/sim/SimSystem.h"

namespace vd {
namespace {

constexpr RegistryRoot kRoot = RegistryRoot::LocalMachine;
constexpr char kKey[] = "Software\\Quorix\\VidedaDozavor";

class MyRegistryTest : public testing::Test {
 protected:
  // Gives nullopt both when the value is absent and when it is stored as another type, so
  // EXPECT_FALSE(Stored(...)) also holds while a string sits under that name.
  std::optional<uint32_t> Stored(const std::string& name) const {
    const auto value = registry.Value(kRoot, kKey, name);
    if (!value || !std::holds_alternative<uint32_t>(*value)) return std::nullopt;
    return std::get<uint32_t>(*value);
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : shell.Boxes()) texts.push_back(box.text);
    return texts;
  }
  std::vector<std::string> WrittenNames() const {
    std::vector<std::string> names;
    for (const auto& write : registry.Writes()) names.push_back(write.name);
    return names;
  }

  SimRegistry registry;
  SimSystem system;
  SimShell shell;
  SimLog log;
};

using Names = std::vector<std::string>;

// On a fresh registry the defaults are ScreenMapIndex 0, OnlyMouseMode 0 and handwriting 1.
// Construction creates the key and writes all three in this fixed order, and no box appears.
TEST_F(MyRegistryTest, FirstRunCreatesTheKeyWithTheDefaults) {
  {
    TMyRegistry settings(registry, system, shell);
    EXPECT_EQ(settings.KeyPath, kKey);
    EXPECT_EQ(settings.ScreenMapIndex, 0);
    EXPECT_EQ(settings.OnlyMouseMode, 0);
    EXPECT_EQ(settings.EnableHandWritingRecognizer, 1);
    EXPECT_TRUE(registry.KeyExists(kRoot, kKey));
    EXPECT_EQ(WrittenNames(), (Names{"ScreenMapIndex", "OnlyMouseMode", "EnableHandWritingRecognizer"}));
  }
  EXPECT_EQ(Stored("ScreenMapIndex"), 0u);
  EXPECT_EQ(Stored("OnlyMouseMode"), 0u);
  EXPECT_EQ(Stored("EnableHandWritingRecognizer"), 1u);
  EXPECT_TRUE(shell.Boxes().empty());
}

TEST_F(MyRegistryTest, ReadsStoredValuesAndSavesAllThreeInOrder) {
  registry.SetValue(kRoot, "software\\QUORIX\\videdadozavor", "screenmapindex", 2u);
  registry.SetValue(kRoot, kKey, "OnlyMouseMode", 1u);
  {
    TMyRegistry settings(registry, system, shell);
    EXPECT_EQ(settings.ScreenMapIndex, 2);
    EXPECT_EQ(settings.OnlyMouseMode, 1);
    // Construction writes only the value it did not find, so stored values are never rewritten at
    // startup.
    EXPECT_EQ(WrittenNames(), Names{"EnableHandWritingRecognizer"});  // only the missing one
    settings.ScreenMapIndex = 3;
    EXPECT_TRUE(settings.Save());
    EXPECT_EQ(Stored("ScreenMapIndex"), 3u);
    settings.ScreenMapIndex = 1;
  }
  // The write sequence is one write from construction, three from the explicit Save, then three
  // from the destructor's save, always in the same name order.
  EXPECT_EQ(WrittenNames(), (Names{"EnableHandWritingRecognizer", "ScreenMapIndex", "OnlyMouseMode",
                                   "EnableHandWritingRecognizer", "ScreenMapIndex", "OnlyMouseMode",
                                   "EnableHandWritingRecognizer"}));
  EXPECT_EQ(Stored("ScreenMapIndex"), 1u);  // saved again at destruction
}

// With major version 5, stored 1s for mouse mode and handwriting are read as 0 and saved back as
// 0.
TEST_F(MyRegistryTest, BeforeMajorVersion6MouseModeAndHandwritingAreOffAndStoredOff) {
  system.SetMajorVersion(5);
  registry.SetValue(kRoot, kKey, "OnlyMouseMode", 1u);
  registry.SetValue(kRoot, kKey, "EnableHandWritingRecognizer", 1u);
  {
    TMyRegistry settings(registry, system, shell);
    EXPECT_EQ(settings.OnlyMouseMode, 0);
    EXPECT_EQ(settings.EnableHandWritingRecognizer, 0);
  }
  EXPECT_EQ(Stored("OnlyMouseMode"), 0u);
  EXPECT_EQ(Stored("EnableHandWritingRecognizer"), 0u);
}

TEST_F(MyRegistryTest, AValueOfAnotherTypeIsShownAndReplacedAtTheNextSave) {
  registry.SetValue(kRoot, kKey, "ScreenMapIndex", 1u);
  registry.SetValue(kRoot, kKey, "OnlyMouseMode", std::string("1"));
  // An earlier failure's reason does not belong to this error.
  registry.SetProblemText("stale reason");
  registry.SetRefuseKeys(true);
  registry.CreateKey(kRoot, "Other");
  registry.SetRefuseKeys(false);
  {
    TMyRegistry settings(registry, system, shell);
    EXPECT_EQ(settings.ScreenMapIndex, 1);  // the other values are still read
    EXPECT_EQ(settings.OnlyMouseMode, 0);
    ASSERT_EQ(shell.Boxes().size(), 1u);
    const auto box = shell.Boxes()[0];
    EXPECT_EQ(box.text, "Invalid data type for 'OnlyMouseMode'");
    EXPECT_EQ(box.caption, "VidedaDozavor");
    EXPECT_EQ(box.icon, Shell::BoxIcon::Error);
    EXPECT_FALSE(Stored("OnlyMouseMode"));  // reading never overwrites it
  }
  // The string is left in place while reading. The destructor's save then replaces it with the
  // in-memory 0.
  EXPECT_EQ(Stored("OnlyMouseMode"), 0u);
}

TEST_F(MyRegistryTest, RefusedWritesAreShownOnceAndNeverTakenAsStored) {
  registry.SetRefuseWriteOf("OnlyMouseMode");
  registry.SetProblemText("the store is read-only");
  TMyRegistry settings(registry, system, shell, &log);
  // The first failed write shows a box whose text is the message, a blank line, then the
  // registry's problem text. The writes of the other two names still go through.
  EXPECT_EQ(BoxTexts(), Names{"Failed to set data for 'OnlyMouseMode'\n\nthe store is read-only"});
  EXPECT_EQ(Stored("ScreenMapIndex"), 0u);  // the values before and after it are stored
  EXPECT_EQ(Stored("EnableHandWritingRecognizer"), 1u);
  EXPECT_FALSE(Stored("OnlyMouseMode"));

  // Later failures of the run (a save at every display change) go to the log.
  settings.OnlyMouseMode = 1;
  EXPECT_FALSE(settings.Save());
  EXPECT_FALSE(settings.Save());
  EXPECT_FALSE(Stored("OnlyMouseMode"));
  registry.SetRefuseWriteOf("");
  EXPECT_TRUE(settings.Save());
  EXPECT_EQ(Stored("OnlyMouseMode"), 1u);
  EXPECT_EQ(shell.Boxes().size(), 1u);
  // The two failing Saves each add one log line, formatted as "registry: <message> (<reason>)".
  // The shell keeps its single box.
  EXPECT_EQ(log.Lines(),
            (Names{"registry: Failed to set data for 'OnlyMouseMode' (the store is read-only)",
                   "registry: Failed to set data for 'OnlyMouseMode' (the store is read-only)"}));
}

TEST_F(MyRegistryTest, AKeyThatCannotBeOpenedLeavesTheDefaultsAndOneBoxPerRun) {
  system.SetMajorVersion(5);
  registry.SetRefuseKeys(true);
  {
    TMyRegistry settings(registry, system, shell, &log);
    EXPECT_EQ(settings.ScreenMapIndex, 0);
    // The version rule holds even when nothing can be read.
    EXPECT_EQ(settings.EnableHandWritingRecognizer, 0);  // the version rule holds regardless
  }
  // Construction's failure gives one box and the destructor's save gives one log line. Each names
  // only ScreenMapIndex, the first value in the order, and no write is recorded.
  EXPECT_EQ(BoxTexts(), Names{"Failed to set data for 'ScreenMapIndex'"});
  EXPECT_EQ(log.Lines(), Names{"registry: Failed to set data for 'ScreenMapIndex'"});  // the save at the end
  EXPECT_TRUE(registry.Writes().empty());
}

TEST(SplitRegistryPath, SplitsRootAndKey) {
  const struct {
    const char* path;
    std::optional<TRegistryLocation> expected;
  } cases[] = {
      {"HKEY_LOCAL_MACHINE\\Software\\Quorix", TRegistryLocation{kRoot, "Software\\Quorix\\VidedaDozavor"}},
      {"hkey_local_machine\\A\\", TRegistryLocation{kRoot, "A\\VidedaDozavor"}},
      {"HKEY_CURRENT_USER\\A", TRegistryLocation{RegistryRoot::CurrentUser, "A\\VidedaDozavor"}},
      {"HKEY_USERS\\A", TRegistryLocation{RegistryRoot::CurrentUser, "A\\VidedaDozavor"}},
      {"Software", std::nullopt},
  };
  // In the root prefix, letter case is ignored. HKEY_USERS maps to CurrentUser, a trailing
  // backslash is dropped, and the second argument is added as the last key. A path with no root
  // prefix gives nullopt.
  for (const auto& c : cases) EXPECT_EQ(SplitRegistryPath(c.path, "VidedaDozavor"), c.expected) << c.path;
}

}  // namespace
}  // namespace vd
