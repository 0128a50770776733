/*
 * Gives each MapFile test a simulated platform, three windows of separate processes and a TMapFile
 * built in SetUp. Helpers feed pen reports, register clients through the data message and read the
 * ring's head, write index and target process straight from the shared block. Tests that change
 * the platform or the block first reset exchange and then call Create again.
 */
#pragma once
// An exchange on the sim platform with two client processes on one monitor.

#include <gtest/gtest.h>

#include <memory>

#include "pen/MapFile.h"
#include "support/SimPlatform.h"

namespace vd {

class MapFileFixture : public ::testing::Test {
 protected:
  static constexpr ProcessId kPidA = 100, kPidB = 200, kPidC = 300;

  void SetUp() override { Create(); }
  void Create() { exchange = std::make_unique<TMapFile>(sim.platform); }

  void Write(uint8_t status, uint16_t x = 100, uint16_t y = 200, uint16_t pressure = 300) {
    const TReport r = PenReport(status, x, y, pressure);
    exchange->WritePenData(r.data());
  }
  void Register(WindowHandle window, ProcessId pid) {
    // The window goes in wParam and the process in lParam; the assertion fails the test if the
    // exchange does not claim the message.
    ASSERT_TRUE(exchange->HandleClientMessage(exchange->DataMessage(), window, pid));
  }
  std::vector<SimDesktop::TMessage> DataMessagesTo(WindowHandle window) {
    std::vector<SimDesktop::TMessage> to;
    for (const auto& m : sim.desktop.MessagesTo(window)) {
      if (m.message == exchange->DataMessage()) to.push_back(m);
    }
    return to;
  }
  // Data messages to window as (wParam, lParam) pairs.
  std::vector<std::pair<uint32_t, uint32_t>> Notices(WindowHandle window) {
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (const auto& m : DataMessagesTo(window)) pairs.emplace_back(m.wParam, m.lParam);
    return pairs;
  }
  uint32_t Head() { return sim.BlockU32(pen::kHeadOffset); }
  uint32_t WriteIndex() { return sim.BlockU32(pen::kWriteIndexOffset); }
  uint32_t BlockTarget() { return sim.BlockU32(pen::kTargetProcessOffset); }

  TSimPlatform sim;
  // A fills the left half, and B and C split the right half top and bottom, so a cursor at
  // 1000,100 lies over B and one at 1000,600 over C.
  WindowHandle windowA = sim.desktop.CreateWindow(kPidA, {0, 0, 960, 1080});
  WindowHandle windowB = sim.desktop.CreateWindow(kPidB, {960, 0, 960, 540});
  WindowHandle windowC = sim.desktop.CreateWindow(kPidC, {960, 540, 960, 540});
  // Declared last, so it is destroyed before the windows and the platform it was built on.
  std::unique_ptr<TMapFile> exchange;
};

}  // namespace vd
