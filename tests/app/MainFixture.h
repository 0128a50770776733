#pragma once
// The main window's pen path on the sim platform with a virtual tablet
// attached, the registry settings in memory, and ink with a Chinese
// recogniser, so that the panel offers handwriting.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "app/Main.h"
#include "backends/sim/SimHidBus.h"
#include "backends/sim/SimInk.h"
#include "backends/sim/SimRegistry.h"
#include "backends/sim/SimText.h"
#include "emulator/VirtualTablet.h"
#include "support/SimPlatform.h"

namespace vd {

// A recogniser that has a name and nothing to recognise with.
class TNamedRecognizer final : public InkRecognizer {
 public:
  explicit TNamedRecognizer(std::string name) : name_(std::move(name)) {}
  std::string Name() const override { return name_; }
  std::unique_ptr<InkRecognizerContext> CreateRecognizerContext() override { return nullptr; }

 private:
  std::string name_;
};

inline constexpr char kChineseRecognizerName[] =
    "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87";  // 简体中文

class MainFixture : public ::testing::Test {
 protected:
  static constexpr RegistryRoot kRoot = RegistryRoot::LocalMachine;
  static constexpr char kKey[] = "Software\\Quorix\\VidedaDozavor";

  void SetUp() override {
    sim.desktop.SetMonitors(layouts::kPrimaryLeft);
    bus.Attach(tablet);
    sim.platform.hid = &bus;
    sim.platform.registry = &registry;
    sim.platform.text = &text;
    ink.AddRecognizer(std::make_unique<TNamedRecognizer>(kChineseRecognizerName));
    sim.platform.ink = &ink;
  }
  void Create() {
    main = std::make_unique<TVidedaDozavorMain>(sim.platform);
    main->FormCreate();
    sim.loop.RunPending();
    tablet.ClearFeatureLog();
  }
  // Dispatches one report as the link does; returns it as the later stages saw it.
  TReport Dispatch(uint8_t status, uint16_t x, uint16_t y, uint16_t pressure) {
    TReport r = PenReport(status, x, y, pressure);
    main->DispatchPenData(TVirtualTablet::kInputReportId, r.data(), static_cast<uint16_t>(r.size()));
    return r;
  }
  uint16_t DispatchPressure(uint16_t pressure) {
    const TReport r = Dispatch(0xC1, 1000, 1000, pressure);
    return ReadLE16(r.data() + 5);
  }
  // The work modes the tablet was sent (a work-mode command's code is its mode).
  std::vector<uint8_t> SentModes() const {
    std::vector<uint8_t> modes;
    for (const auto& r : tablet.FeatureLog()) {
      if (r.Bytes.size() > 1 && (r.Bytes[1] == 1 || r.Bytes[1] == 2)) modes.push_back(r.Bytes[1]);
    }
    return modes;
  }
  std::optional<uint32_t> Stored(const std::string& name) const {
    const auto value = registry.Value(kRoot, kKey, name);
    if (!value || !std::holds_alternative<uint32_t>(*value)) return std::nullopt;
    return std::get<uint32_t>(*value);
  }

  TSimPlatform sim;
  TVirtualTablet tablet{sim.clock};  // before the bus: it outlives it
  SimHidBus bus{sim.loop};
  SimRegistry registry;
  SimText text;
  SimInk ink{sim.clock};  // before the window: it outlives the window's collector
  std::unique_ptr<TVidedaDozavorMain> main;
};

}  // namespace vd
