#pragma once
// One user session for the end-to-end tests: its own runtime and
// configuration folders, the emulated tablet, the program and the sample
// client as processes, and the X server they share.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "VidedaDozavorPen.h"
#include "X11Windows.h"
#include "backends/linux/LinuxDeviceMemory.h"
#include "support/EmulatorProcess.h"
#include "support/Environment.h"
#include "support/Process.h"
#include "support/TempFolder.h"
#include "support/XServer.h"

namespace vd {

constexpr char kPanelClass[] = "TVidedaDozavorMain";
constexpr char kPanelTitle[] = "VidedaDozavor";

// One user session: its own runtime and configuration folders, the emulated
// tablet and the program.
class ProgramE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    // An X server of its own, so that no other test's windows are found.
    VD_NEED_X_SERVER(xserver);
    display = std::make_unique<TEnvironment>("DISPLAY", xserver.Name());
    mkdir(temp.Path("run").c_str(), 0700);
    mkdir(temp.Path("run/tablet-emulators").c_str(), 0700);
    runtime = std::make_unique<TEnvironment>("XDG_RUNTIME_DIR", temp.Path("run"));
    config = std::make_unique<TEnvironment>("XDG_CONFIG_HOME", temp.Path("config"));
    data = std::make_unique<TEnvironment>("XDG_DATA_HOME", temp.Path("data"));
    MakeProgramFolder();
    // A sanitizer build of the program checks for leaks at its end, the system's libraries' included.
    const char* lsan = std::getenv("LSAN_OPTIONS");
    leaks = std::make_unique<TEnvironment>(
        "LSAN_OPTIONS",
        (lsan != nullptr ? std::string(lsan) + ":" : std::string()) + "suppressions=" VD_LSAN_SUPPRESSIONS);
  }

  // Links (or copies, across file systems) of the program and its data files;
  // the program replaces files by renaming, so a link is never written through.
  void MakeProgramFolder() {
    namespace fs = std::filesystem;
    const fs::path built = fs::path(TProcess::Locate("videdadozavor")).parent_path();
    fs::create_directories(temp.Path("prog"));
    for (const char* name : {"videdadozavor", "TabletLan.txt", "LanSetup.ini", "TrayTablet.svg",
                             "TrayNoTablet.svg", "Decoration.svg"}) {
      std::error_code linked;
      fs::create_hard_link(built / name, temp.Path("prog") + "/" + name, linked);
      if (linked) fs::copy_file(built / name, temp.Path("prog") + "/" + name);
    }
  }

  // The processes before the X server they draw on.
  void TearDown() override {
    program.reset();
    client.reset();
    emulator.reset();
    xserver.Stop();
  }

  std::string RegistryFile() const { return temp.Path("config/VidedaDozavor/HKEY_LOCAL_MACHINE.reg"); }
  // The program's three values, all present.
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
  void StartTablet() {
    emulator = std::make_unique<TEmulatorProcess>(temp.Path("run/tablet-emulators"), "tablet",
                                                  temp.Path("emulator.log"), std::vector<std::string>{});
  }
  void StartProgram() {
    program = std::make_unique<TProcess>(Program(), TProcessOptions{.OutputFile = temp.Path("program.out")});
  }
  // The program as this test starts it: from a folder of the test's own, so
  // that the files it writes beside itself (the key definitions) are this
  // test's, with the data files the build puts beside it.
  std::string Program() const { return temp.Path("prog/videdadozavor"); }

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

  void StartClient() {
    client = std::make_unique<TProcess>(
        "pen-client", TProcessOptions{.Args = {"--print"}, .OutputFile = temp.Path("client.out")});
  }
  // The client's window once it has registered; 0 before.
  unsigned long ClientWindow() const {
    for (const std::string& line : client->OutputLines()) {
      if (line.starts_with("registered window=")) return std::stoul(line.substr(18), nullptr, 16);
    }
    return 0;
  }
  std::vector<pen::TPenPacket> ClientPackets() const {
    std::vector<pen::TPenPacket> packets;
    for (const std::string& line : client->OutputLines()) {
      unsigned seq = 0, time = 0, status = 0, x = 0, y = 0, pressure = 0;
      if (std::sscanf(line.c_str(), "packet seq=%u time=%u status=0x%x x=%u y=%u pressure=%u", &seq, &time,
                      &status, &x, &y, &pressure) == 6) {
        packets.push_back({static_cast<uint8_t>(status), static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                           static_cast<uint16_t>(pressure), time, seq});
      }
    }
    return packets;
  }
  // The settings block in the tablet's primary copy, read over the
  // emulator's socket as the program reads it.
  std::optional<std::array<uint8_t, 64>> StoredSettingsBlock() {
    LinuxDeviceMemory memory({temp.Path("run/tablet-emulators"), {}});
    std::array<uint8_t, 64> page{};
    memory.DetectDevice(0);
    if (memory.ReadBuffer(8191, page.data(), page.size(), 0) == 0) return std::nullopt;
    return page;
  }
  std::optional<uint8_t> StoredRotation() {
    const auto block = StoredSettingsBlock();
    return block ? std::optional<uint8_t>((*block)[6]) : std::nullopt;
  }

  TTempFolder temp;
  TXServer xserver{1280, 800};
  std::unique_ptr<TEnvironment> display, runtime, config, data, leaks;
  std::unique_ptr<TProcess> client;
  std::unique_ptr<TEmulatorProcess> emulator;
  std::unique_ptr<TProcess> program;
};

}  // namespace vd
