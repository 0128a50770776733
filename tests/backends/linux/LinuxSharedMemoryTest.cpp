#include "backends/linux/LinuxSharedMemory.h"

#include <fcntl.h>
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
    std::vector<uint8_t> block(pen::kBlockSize);
    view->Read(0, block.data(), block.size());
    seen = {existed,
            pen::ReadU32(&block[pen::kTableCountOffset]),
            pen::ReadU32(&block[pen::kTableOffset + pen::kRowWindow]),
            pen::ReadU32(&block[pen::kTableOffset + pen::kRowProcess]),
            pen::ReadU32(&block[pen::kTargetProcessOffset]),
            pen::ReadPacket(block.data(), 0)};
    const uint8_t flag = 1;
    view->Write(pen::kTableOffset + pen::kRowFlag, &flag, 1);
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
  uint8_t flag = 0;
  ASSERT_TRUE(view->Read(pen::kTableOffset + pen::kRowFlag, &flag, 1));
  EXPECT_EQ(flag, 1);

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
  std::vector<uint8_t> bytes(8);
  ASSERT_TRUE(view->Read(0, bytes.data(), bytes.size()));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 'c', 0, 0, 0, 0, 0}));
  struct stat st {};
  ASSERT_EQ(stat(temp.Path("old").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A link planted under the name is not followed.
  std::filesystem::create_symlink(temp.Path("old"), temp.Path("link"));
  EXPECT_FALSE(memory.Open("link", 8, existed));
}

off_t SizeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Any process of the user may open the block's file: one that opens it with
// O_TRUNC cuts it to nothing under the exchange, which writes on into it.
TEST(LinuxSharedMemory, TheExchangeWritesOnIntoABlockAClientCutShort) {
  TTempFolder temp;
  TSimPlatform sim;
  LinuxSharedMemory memory(temp.Root());
  sim.platform.sharedMemory = &memory;
  TMapFile exchange(sim.platform);
  const std::string path = temp.Path(pen::kBlockName);
  close(open(path.c_str(), O_RDWR | O_TRUNC));
  ASSERT_EQ(SizeOf(path), 0);
  const TReport report = PenReport(0xC1, 100, 200, 300);
  exchange.WritePenData(report.data());
  EXPECT_EQ(SizeOf(path), off_t(pen::kBlockSize));
  std::vector<uint8_t> block(pen::kBlockSize);
  std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(block.data()), block.size());
  EXPECT_EQ(pen::ReadPacket(block.data(), 0).Pressure, 300);
  EXPECT_EQ(pen::ReadU32(&block[pen::kWriteIndexOffset]), 1u);
}

TEST(LinuxSharedMemory, ABlockRemovedOrReplacedUnderItsNameIsOpenedAgain) {
  TTempFolder temp;
  LinuxSharedMemory memory(temp.Root());
  bool existed = false;
  auto view = memory.Open("block", 16, existed);
  ASSERT_TRUE(view);
  const std::string path = temp.Path("block");
  const uint8_t bytes[4] = {1, 2, 3, 4};
  const auto fileBytes = [&] {
    std::vector<uint8_t> read(16);
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(read.data()), read.size());
    return read;
  };

  // Replaced by another file of the user's: that one is the block now.
  ASSERT_EQ(unlink(path.c_str()), 0);
  { std::ofstream(path) << "xy"; }
  ASSERT_TRUE(view->Write(4, bytes, sizeof bytes));
  EXPECT_EQ(fileBytes(), (std::vector<uint8_t>{'x', 'y', 0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}));

  // Removed: made anew, zeros but for what is written.
  ASSERT_EQ(unlink(path.c_str()), 0);
  uint8_t read[4] = {9, 9, 9, 9};
  ASSERT_TRUE(view->Read(4, read, sizeof read));
  EXPECT_EQ(std::vector<uint8_t>(read, read + 4), std::vector<uint8_t>(4, 0));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 16);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Replaced by something that is no plain file: nothing to read or write.
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  EXPECT_FALSE(view->Write(0, bytes, sizeof bytes));
  EXPECT_FALSE(view->Read(0, read, sizeof read));
  EXPECT_EQ(std::vector<uint8_t>(read, read + 4), std::vector<uint8_t>(4, 0));
}

}  // namespace
}  // namespace vd
