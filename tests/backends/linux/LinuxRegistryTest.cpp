/*
 * Tests LinuxRegistry, which keeps each registry root as a text file in the editor's export
 * format. It checks that TMyRegistry's settings are written and read back byte for byte, and that
 * other keys and values in a file are kept when one value changes. It also tests ParseRegFile on a
 * UTF-16 export and on each kind of malformed line. Two failure cases are covered: a file that
 * cannot be parsed is reported and never overwritten, and a folder that cannot be created makes
 * each write fail.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/MyRegistry.h"
#include "backends/linux/LinuxRegistry.h"
#include "backends/sim/SimLog.h"
#include "backends/sim/SimShell.h"
#include "backends/sim/SimSystem.h"
#include "core/FileStore.h"
#include "support/TempFolder.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
constexpr RegistryRoot kRoot = RegistryRoot::LocalMachine;

// A file that cannot be read gives "(none)", which differs from any expected content, so a missing
// file fails the comparison instead of stopping the test.
std::string ReadText(const std::string& path) {
  const auto bytes = ReadWholeFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "(none)";
}
// Because this ASSERT sits in a void helper, a failed write returns only from the helper and the
// test goes on.
void WriteText(const std::string& path, const std::string& text) {
  ASSERT_TRUE(WriteFileAtomically(path, {text.begin(), text.end()}));
}

// The file the first TMyRegistry writes. It has CRLF breaks, the header line, one key, and three
// dword values in this order.
constexpr char kWritten[] =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Quorix\\VidedaDozavor]\r\n"
    "\"ScreenMapIndex\"=dword:00000000\r\n"
    "\"OnlyMouseMode\"=dword:00000000\r\n"
    "\"EnableHandWritingRecognizer\"=dword:00000001\r\n";

TEST(LinuxRegistry, TheProgramsSettingsFileReadsBackIdentically) {
  TTempFolder tmp;
  LinuxRegistry registry(tmp.Path("config"));
  SimSystem system;
  SimShell shell;
  const std::string file = registry.FilePath(kRoot);
  // Each root maps to its full name plus ".reg" inside the folder given to LinuxRegistry.
  EXPECT_EQ(file, tmp.Path("config/HKEY_LOCAL_MACHINE.reg"));
  { TMyRegistry first(registry, system, shell); }
  // Once the first settings object is gone, the file holds its defaults.
  EXPECT_EQ(ReadText(file), kWritten);

  {
    TMyRegistry second(registry, system, shell);  // reads everything, writes nothing new
    EXPECT_EQ(second.EnableHandWritingRecognizer, 1);
    second.ScreenMapIndex = 10;
  }
  std::string expected = kWritten;
  // The first "dword:00000000" (14 characters) is ScreenMapIndex's, and 10 is 0000000a in hex.
  expected.replace(expected.find("dword:00000000"), 14, "dword:0000000a");
  EXPECT_EQ(ReadText(file), expected);
  EXPECT_EQ(TMyRegistry(registry, system, shell).ScreenMapIndex, 10);
  // The settings show no message box, and only the LocalMachine file is made.
  EXPECT_TRUE(shell.Boxes().empty());
  EXPECT_FALSE(fs::exists(registry.FilePath(RegistryRoot::CurrentUser)));
}

TEST(LinuxRegistry, KeepsEveryOtherKeyAndValueOfTheFile) {
  TTempFolder tmp;
  LinuxRegistry registry(tmp.Root());
  // Hand-written: lower-case names, a continued hex list, a default value, LF breaks.
  WriteText(registry.FilePath(RegistryRoot::CurrentUser),
            "Windows Registry Editor Version 5.00\n\n"
            "[hkey_current_user\\Software\\Other]\n"
            "@=\"de\\\"fault\\\\\"\n"
            "\"Blob\"=hex:01,ab,\\\n  ff\n"
            "\"List\"=hex(7):61,00,00,00\n\n"
            "[HKEY_CURRENT_USER\\Software\\Quorix\\VidedaDozavor]\n"
            "\"OnlyMouseMode\"=\"1\"\n"
            "\"ScreenMapIndex\"=dword:FFFFFFFF\n");
  // The key and value names differ in case from the file, so lookups must ignore case.
  const std::string key = "software\\quorix\\VIDEDADOZAVOR";
  EXPECT_EQ(registry.ReadInteger(RegistryRoot::CurrentUser, key, "screenmapindex").value, 0xFFFFFFFFu);
  // OnlyMouseMode is stored as the string "1", so an integer read reports OtherType rather than
  // converting it.
  EXPECT_EQ(registry.ReadInteger(RegistryRoot::CurrentUser, key, "OnlyMouseMode").kind,
            TRegistryInteger::Kind::OtherType);
  EXPECT_EQ(registry.ReadInteger(RegistryRoot::CurrentUser, key, "Missing").kind,
            TRegistryInteger::Kind::Missing);
  // Each root has its own file, so the same key under LocalMachine is Missing.
  EXPECT_EQ(registry.ReadInteger(kRoot, key, "ScreenMapIndex").kind, TRegistryInteger::Kind::Missing);

  // The upper-case name replaces the string value with a dword but keeps the spelling already in
  // the file.
  ASSERT_TRUE(registry.WriteInteger(RegistryRoot::CurrentUser, key, "ONLYMOUSEMODE", 1));
  ASSERT_TRUE(registry.CreateKey(RegistryRoot::CurrentUser, "Software\\New"));
  const std::string written = ReadText(registry.FilePath(RegistryRoot::CurrentUser));
  // The rewrite keeps the lower-case header and the default value. It joins the continued hex list
  // onto one line, prints dwords in lower-case hex, writes CRLF breaks and appends the new key
  // last after a blank line.
  EXPECT_EQ(written,
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[hkey_current_user\\Software\\Other]\r\n"
            "@=\"de\\\"fault\\\\\"\r\n"
            "\"Blob\"=hex:01,ab,ff\r\n"
            "\"List\"=hex(7):61,00,00,00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Quorix\\VidedaDozavor]\r\n"
            "\"OnlyMouseMode\"=dword:00000001\r\n"
            "\"ScreenMapIndex\"=dword:ffffffff\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\New]\r\n");
  // Formatting the parsed text gives back the same bytes, so parse and format are inverses for
  // this file.
  const TRegParse parse = ParseRegFile(written, "HKEY_CURRENT_USER");
  ASSERT_EQ(parse.error, "");
  EXPECT_EQ(FormatRegFile(parse.document), written);
}

TEST(LinuxRegistry, ReadsAUtf16ExportOfTheSystemsEditor) {
  const std::u16string text =
      u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"Name\"=\"värde\"\r\n";
  // The FF FE mark opens the file, and each UTF-16 unit follows low byte first. For example, ä
  // (0x00E4) gives the bytes E4 00.
  std::string file = "\xFF\xFE";
  for (const char16_t unit : text) {
    file += static_cast<char>(unit & 0xFF);
    file += static_cast<char>(unit >> 8);
  }
  const TRegParse parse = ParseRegFile(file, "HKEY_LOCAL_MACHINE");
  ASSERT_EQ(parse.error, "");
  ASSERT_EQ(parse.document.keys.size(), 1u);
  // The value's text comes back as a UTF-8 std::string.
  EXPECT_EQ(parse.document.keys[0].values[0], (TRegValue{"Name", std::string("värde")}));
}

TEST(LinuxRegistry, RejectsAnythingTheFormatDoesNotAllow) {
  const std::string header = "Windows Registry Editor Version 5.00\n";
  const std::string key = "[HKEY_LOCAL_MACHINE\\A]\n";
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "line 1: expected"},
      {"REGEDIT4\n", "line 1: expected"},
      {header + "\"V\"=dword:00000001\n", "line 2: value before any key"},
      {header + "[HKEY_CURRENT_USER\\A]\n", "line 2: key is not a path below"},
      {header + "[HKEY_LOCAL_MACHINE]\n", "line 2: key is not a path below"},
      {header + "[HKEY_LOCAL_MACHINE\\A\\\\B]\n", "line 2: key is not a path below"},
      {header + "[HKEY_LOCAL_MACHINE\\A\n", "line 2: a key needs a closing ]"},
      {header + "[-HKEY_LOCAL_MACHINE\\A]\n", "line 2: deleting keys"},
      {header + key + "[hkey_local_machine\\a]\n", "line 3: key appears twice"},
      {header + key + "\"V\"=dword:1\n", "line 3: malformed value data"},
      {header + key + "\"V\"=dword:0000000g\n", "line 3: malformed value data"},
      {header + key + "\"V\"=dword:-0000001\n", "line 3: malformed value data"},
      {header + key + "\"V\"=-\n", "line 3: malformed value data"},
      {header + key + "\"V\"=hex:1,02\n", "line 3: malformed value data"},
      {header + key + "\"V\"=\"text\" junk\n", "line 3: malformed value data"},
      {header + key + "\"V\"=\"bad \\n escape\"\n", "line 3: malformed value data"},
      {header + key + "\"V=dword:00000001\n", "line 3: malformed value name"},
      {header + key + "\"V\" = dword:00000001\n", "line 3: expected = after"},
      {header + key + "\"V\"=dword:00000001\n\"v\"=dword:00000002\n", "line 4: value appears twice"},
      {header + key + "; a comment\n", "line 3: unexpected text"},
      {header + key + "\xC3(\n", "not UTF-8"},
  };
  // Only the start of each error message is compared.
  for (const auto& c : cases) {
    const TRegParse parse = ParseRegFile(c.text, "HKEY_LOCAL_MACHINE");
    EXPECT_TRUE(parse.error.starts_with(c.error)) << c.text << " gave: " << parse.error;
  }
}

TEST(LinuxRegistry, AFileThatCannotBeParsedIsReportedAndLeftAsItIs) {
  TTempFolder tmp;
  LinuxRegistry registry(tmp.Root());
  const std::string path = registry.FilePath(kRoot);
  const std::string broken =
      "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\A]\n\"V\"=dword:12\n";
  WriteText(path, broken);
  SimSystem system;
  SimShell shell;
  SimLog log;
  {
    TMyRegistry settings(registry, system, shell, &log);
    // A file that cannot be parsed still leaves the settings at their defaults.
    EXPECT_EQ(settings.EnableHandWritingRecognizer, 1);
  }
  EXPECT_EQ(ReadText(path), broken);
  // The load's error is shown; the save's, at the end, is logged.
  const std::string problem = path + ": line 4: malformed value data (the file is left unchanged)";
  ASSERT_EQ(shell.Boxes().size(), 1u);
  EXPECT_EQ(shell.Boxes()[0].text, "Failed to set data for 'ScreenMapIndex'\n\n" + problem);
  EXPECT_EQ(log.Lines(),
            std::vector<std::string>{"registry: Failed to set data for 'ScreenMapIndex' (" + problem + ")"});
  // Any later write to the broken file fails as well and changes nothing.
  EXPECT_FALSE(registry.WriteInteger(kRoot, "A", "V", 1));
  EXPECT_EQ(ReadText(path), broken);
  // The folder holds only the file itself, so no temporary file was left behind by the failed
  // saves.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.Root()), fs::directory_iterator{}), 1);
}

TEST(LinuxRegistry, AFolderThatCannotBeWrittenFailsTheWrite) {
  TTempFolder tmp;
  WriteText(tmp.Path("file"), "");
  // The config folder cannot be created under a regular file.
  LinuxRegistry registry(tmp.Path("file/config"));  // a file stands where the folder should be
  EXPECT_FALSE(registry.CreateKey(kRoot, "A"));
  EXPECT_FALSE(registry.WriteInteger(kRoot, "A", "V", 1));
  // Problem() holds the reason for the last failure.
  EXPECT_NE(registry.Problem().find("cannot be written"), std::string::npos) << registry.Problem();
}

}  // namespace
}  // namespace vd
