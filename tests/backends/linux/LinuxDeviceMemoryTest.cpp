/*
 * Checks that LinuxDeviceMemory sends its four memory calls to the fake library when the emulator
 * folder is empty. It also checks that with no usable library it reports neither a library nor
 * access, and that each of the four calls returns 0.
 */
#include "backends/linux/LinuxDeviceMemory.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "support/TempFolder.h"

namespace vd {
namespace {

// The fake library is looked for beside the running test binary, found through /proc/self/exe, so
// the test does not depend on the working directory.
std::string FakeLibrary() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libvd_fake_memory_library.so")
      .string();
}

// No emulator answers in an empty folder: the library gets every call.
TEST(LinuxDeviceMemory, WithoutAnEmulatorTheLibraryAnswers) {
  TTempFolder noEmulators;
  LinuxDeviceMemory memory({noEmulators.Root(), FakeLibrary()});
  ASSERT_TRUE(memory.HasLibrary());
  EXPECT_TRUE(memory.HasAccess());
  EXPECT_EQ(memory.DetectDevice(5), 0x105u);
  EXPECT_EQ(memory.EraseBlock(0, 31), 0x103u);
  std::array<uint8_t, 64> page{};
  page[0] = 0x42;
  page[63] = 0x24;
  EXPECT_EQ(memory.WriteBuffer(8191, page.data(), 64, 0), 0x102u);
  std::array<uint8_t, 64> back{};
  EXPECT_EQ(memory.ReadBuffer(8191, back.data(), 64, 0), 0x101u);
  // The write and the read use the same address and length, so the page read back must equal the
  // one written, with its marked first and last bytes.
  EXPECT_EQ(back, page);
}

TEST(LinuxDeviceMemory, WithNeitherThereIsNoAccessAndEveryCallFails) {
  TTempFolder noEmulators;
  // libm has none of the four calls; the other file does not exist.
  for (const std::string library : {"", "libm.so.6", "/nonexistent/libmemory.so"}) {
    LinuxDeviceMemory memory({noEmulators.Root(), library});
    EXPECT_FALSE(memory.HasLibrary()) << library;
    EXPECT_FALSE(memory.HasAccess()) << library;
    std::array<uint8_t, 64> page{};
    EXPECT_EQ(memory.DetectDevice(1), 0u) << library;
    EXPECT_EQ(memory.ReadBuffer(8191, page.data(), 64, 0), 0u) << library;
    EXPECT_EQ(memory.WriteBuffer(8191, page.data(), 64, 0), 0u) << library;
    EXPECT_EQ(memory.EraseBlock(0, 31), 0u) << library;
  }
}

}  // namespace
}  // namespace vd
