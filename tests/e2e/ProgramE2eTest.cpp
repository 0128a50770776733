#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "EmulatorProcess.h"
#include "Process.h"
#include "X11Windows.h"
#include "support/TempFolder.h"

namespace vd {
namespace {

constexpr char kPanelClass[] = "TVidedaDozavorMain";
constexpr char kPanelTitle[] = "VidedaDozavor";

// Sets an environment variable for one test, restoring it afterwards.
class TEnvironment {
 public:
  TEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~TEnvironment() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
  TEnvironment(const TEnvironment&) = delete;
  TEnvironment& operator=(const TEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// One user session: its own runtime and configuration folders, the emulated
// tablet and the program.
class ProgramE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X server";
    mkdir(temp.Path("run").c_str(), 0700);
    mkdir(temp.Path("run/tablet-emulators").c_str(), 0700);
    runtime = std::make_unique<TEnvironment>("XDG_RUNTIME_DIR", temp.Path("run"));
    config = std::make_unique<TEnvironment>("XDG_CONFIG_HOME", temp.Path("config"));
  }

  std::string RegistryFile() const { return temp.Path("config/VidedaDozavor/HKEY_LOCAL_MACHINE.reg"); }
  // Every value present, so the start writes nothing and the end's write shows.
  void WriteRegistry(uint32_t onlyMouseMode) {
    std::filesystem::create_directories(temp.Path("config/VidedaDozavor"));
    std::ofstream(RegistryFile()) << "Windows Registry Editor Version 5.00\n\n"
                                     "[HKEY_LOCAL_MACHINE\\Software\\Quorix\\VidedaDozavor]\n"
                                     "\"ScreenMapIndex\"=dword:00000000\n"
                                     "\"OnlyMouseMode\"=dword:0000000"
                                  << onlyMouseMode << "\n\"EnableHandWritingRecognizer\"=dword:00000001\n";
  }
  std::string ReadRegistry() const {
    std::ifstream file(RegistryFile());
    return {std::istreambuf_iterator<char>(file), {}};
  }
  ino_t RegistryInode() const {
    struct stat s {};
    return stat(RegistryFile().c_str(), &s) == 0 ? s.st_ino : 0;
  }

  void StartTablet() {
    emulator = std::make_unique<TEmulatorProcess>(temp.Path("run/tablet-emulators"), "tablet",
                                                  temp.Path("emulator.log"), std::vector<std::string>{});
  }
  void StartProgram() { program = std::make_unique<TProcess>("videdadozavor", std::vector<std::string>{}, temp.Path("program.out")); }

  // The command codes the tablet received, in order.
  std::vector<int> Commands() const {
    std::vector<int> codes;
    for (const std::string& line : emulator->LogLines()) {
      std::istringstream words(line);
      std::string ms, id, code;
      if (words >> ms >> id >> code) codes.push_back(std::stoi(code, nullptr, 16));
    }
    return codes;
  }
  // Waits until the tablet received command 5 and then a work-mode command;
  // how many commands it had received by then.
  std::optional<size_t> WaitForConnection(int mode, size_t after = 0) {
    std::optional<size_t> seen;
    WaitUntil([&] {
      const std::vector<int> codes = Commands();
      const auto five = std::find(codes.begin() + static_cast<std::ptrdiff_t>(std::min(after, codes.size())),
                                  codes.end(), 5);
      const auto modeAt = std::find(five, codes.end(), mode);
      if (modeAt == codes.end()) return false;
      seen = static_cast<size_t>(modeAt - codes.begin()) + 1;
      return true;
    });
    return seen;
  }

  TTempFolder temp;
  std::unique_ptr<TEnvironment> runtime, config;
  std::unique_ptr<TEmulatorProcess> emulator;
  std::unique_ptr<TProcess> program;
};

TEST_F(ProgramE2e, FindsTheTabletAndEachEndWritesTheSettingsAndEndsTheProcess) {
  enum class TEnd { SessionEnd, WindowClose };
  struct TCase {
    const char* name;
    uint32_t onlyMouseMode;
    int mode;
    TEnd end;
  };
  const TCase cases[] = {
      {"session end", 0, 1, TEnd::SessionEnd},
      {"window close, normal mouse mode", 1, 2, TEnd::WindowClose},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRegistry(c.onlyMouseMode);
    StartTablet();
    StartProgram();
    const std::optional<size_t> connected = WaitForConnection(c.mode);
    ASSERT_TRUE(connected);
    const ino_t before = RegistryInode();
    if (c.end == TEnd::SessionEnd) {
      program->Signal(SIGTERM);
    } else {
      TX11Windows x11;
      unsigned long panel = 0;
      ASSERT_TRUE(WaitUntil([&] { return (panel = x11.Find(kPanelClass, kPanelTitle)) != 0; }));
      x11.RequestClose(panel);
    }
    const int status = program->WaitExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(RegistryInode(), before);  // written anew at the end
    EXPECT_NE(ReadRegistry().find("\"OnlyMouseMode\"=dword:0000000" + std::to_string(c.onlyMouseMode)),
              std::string::npos);
    // The unsaved settings went back to the tablet before it was released.
    const std::vector<int> codes = Commands();
    EXPECT_NE(std::find(codes.begin() + static_cast<std::ptrdiff_t>(*connected), codes.end(), 4), codes.end());
    emulator.reset();
  }
}

TEST_F(ProgramE2e, UnpluggingAndReplugingTheTabletConnectsItAgain) {
  StartTablet();
  StartProgram();
  const std::optional<size_t> first = WaitForConnection(1);
  ASSERT_TRUE(first);
  emulator->Send("unplug");
  emulator->Send("wait 500");
  emulator->Send("replug");
  EXPECT_TRUE(WaitForConnection(1, *first));
  program->Signal(SIGTERM);
  EXPECT_EQ(program->WaitExit(), 0);
}

}  // namespace
}  // namespace vd
