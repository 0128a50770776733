#include "backends/linux/LinuxSharedMemory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "VidedaDozavorPen.h"
#include "pen/MapFile.h"
#include "support/Environment.h"
#include "support/SimPlatform.h"
#include "support/TempFolder.h"

namespace vd {
namespace {

constexpr ProcessId kClientPid = 4242;

// What a second process reads from the block with the client header's layout.
struct TSeen {
  uint8_t Existed;
  uint32_t TableCount, RowWindow, RowProcess, Target;
  pen::TPenPacket Packet;
};

// In a child process: maps the block by name, reads it, writes flag 1 into
// the client's row, and hands what it saw back through the pipe.
[[noreturn]] void SecondProcess(int out) {
  LinuxSharedMemory memory;
  bool existed = false;
  auto view = memory.Open(pen::kBlockName, pen::kBlockSize, existed);
  TSeen seen{};
  if (view) {
    const uint8_t* block = view->Data();
    seen = {existed,
            pen::ReadU32(block + pen::kTableCountOffset),
            pen::ReadU32(block + pen::kTableOffset + pen::kRowWindow),
            pen::ReadU32(block + pen::kTableOffset + pen::kRowProcess),
            pen::ReadU32(block + pen::kTargetProcessOffset),
            pen::ReadPacket(block, 0)};
    view->Data()[pen::kTableOffset + pen::kRowFlag] = 1;
  }
  [[maybe_unused]] const ssize_t n = write(out, &seen, sizeof seen);
  _exit(view ? 0 : 1);
}

TEST(LinuxSharedMemory, BlockIsSharedWithASecondProcessAndSurvivesARestartWithItsClients) {
  TTempFolder temp;
  TEnvironment runtime("XDG_RUNTIME_DIR", temp.Root());
  TSimPlatform sim;
  LinuxSharedMemory memory;
  sim.platform.sharedMemory = &memory;
  const WindowHandle window = sim.desktop.CreateWindow(kClientPid, {0, 0, 1920, 1080});
  auto exchange = std::make_unique<TMapFile>(sim.platform);
  ASSERT_TRUE(exchange->HasBlock());
  struct stat st {};
  ASSERT_EQ(stat(temp.Path(pen::kBlockName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, off_t(pen::kBlockSize));

  ASSERT_TRUE(exchange->HandleClientMessage(exchange->DataMessage(), window, kClientPid));
  const TReport report = PenReport(0xC1, 100, 200, 300);
  exchange->WritePenData(report.data());
  exchange->SaveClientTable();

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) SecondProcess(pipeFds[1]);
  TSeen seen{};
  ASSERT_EQ(read(pipeFds[0], &seen, sizeof seen), ssize_t(sizeof seen));
  int status = 0;
  waitpid(child, &status, 0);
  close(pipeFds[0]);
  close(pipeFds[1]);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen.Existed, 1);
  EXPECT_EQ(seen.TableCount, 1u);
  EXPECT_EQ(seen.RowWindow, window);
  EXPECT_EQ(seen.RowProcess, kClientPid);
  EXPECT_EQ(seen.Target, kClientPid);
  EXPECT_EQ(seen.Packet.PenStatus, 0xC1);
  EXPECT_EQ(seen.Packet.Pressure, 300);

  // What the other process wrote is in this one's mapping too.
  bool existed = false;
  const auto view = memory.Open(pen::kBlockName, pen::kBlockSize, existed);
  ASSERT_TRUE(view);
  EXPECT_TRUE(existed);
  EXPECT_EQ(view->Data()[pen::kTableOffset + pen::kRowFlag], 1);

  // The program restarts: the new exchange finds the block and its client table.
  exchange.reset();
  exchange = std::make_unique<TMapFile>(sim.platform);
  ASSERT_EQ(exchange->ClientCount(), 1);
  EXPECT_EQ(exchange->Client(0), (TMapFile::TClientRow{window, kClientPid, 0}));
}

TEST(LinuxSharedMemory, OpeningChecksTheNameAndTheFile) {
  TTempFolder temp;
  LinuxSharedMemory memory(temp.Root());
  bool existed = true;
  for (const char* name : {"", ".", "..", "a/b", "../escape"}) {
    EXPECT_FALSE(memory.Open(name, 16, existed)) << name;
    EXPECT_FALSE(existed);
  }
  EXPECT_FALSE(memory.Open("zero", 0, existed));

  // An older, shorter file open to others: kept, closed to others, grown with zeros.
  { std::ofstream(temp.Path("old")) << "abc"; }
  ASSERT_EQ(chmod(temp.Path("old").c_str(), 0644), 0);
  auto view = memory.Open("old", 8, existed);
  ASSERT_TRUE(view);
  EXPECT_TRUE(existed);
  EXPECT_EQ(std::vector<uint8_t>(view->Data(), view->Data() + 8),
            (std::vector<uint8_t>{'a', 'b', 'c', 0, 0, 0, 0, 0}));
  struct stat st {};
  ASSERT_EQ(stat(temp.Path("old").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A link planted under the name is not followed.
  std::filesystem::create_symlink(temp.Path("old"), temp.Path("link"));
  EXPECT_FALSE(memory.Open("link", 8, existed));
}

}  // namespace
}  // namespace vd
