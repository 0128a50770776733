#pragma once
// The main window's pen path on the sim platform, with a link that records
// what it is asked to send.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/Main.h"
#include "support/SimPlatform.h"

namespace vd {

class TRecordingLink final : public TPenLink {
 public:
  void SetWorkMode(uint8_t mode) override { Modes.push_back(mode); }
  void SetMapRect(const TMapRect& rect) override { Rects.push_back(rect); }
  std::vector<uint8_t> Modes;
  std::vector<TMapRect> Rects;
};

class MainFixture : public ::testing::Test {
 protected:
  void SetUp() override { sim.desktop.SetMonitors(layouts::kPrimaryLeft); }
  void Create() {
    main = std::make_unique<TVidedaDozavorMain>(sim.platform);
    main->Link = &link;
    main->FormCreate();
    sim.loop.RunPending();
  }
  // Dispatches one report; returns it as the later stages saw it.
  TReport Dispatch(uint8_t status, uint16_t x, uint16_t y, uint16_t pressure) {
    TReport r = PenReport(status, x, y, pressure);
    main->DispatchPenData(0x07, r.data(), r.size());
    return r;
  }
  uint16_t DispatchPressure(uint16_t pressure) {
    const TReport r = Dispatch(0xC1, 1000, 1000, pressure);
    return ReadLE16(r.data() + 5);
  }

  TSimPlatform sim;
  TRecordingLink link;
  std::unique_ptr<TVidedaDozavorMain> main;
};

}  // namespace vd
