#pragma once
// A settings memory on the virtual tablet and the virtual clock, owned by a
// recording stand-in for the tablet link.

#include <array>
#include <string>
#include <vector>

#include "backends/sim/SimClock.h"
#include "backends/sim/SimEventLoop.h"
#include "device/SettingsMemory.h"
#include "emulator/VirtualTabletMemory.h"

namespace vd {

class TRecordingLink final : public TSettingsLink {
 public:
  struct TSent {
    TTabletSettings Settings;
    std::array<uint8_t, 2> Header;
    friend bool operator==(const TSent&, const TSent&) = default;
  };

  bool HoldsDevice() const override { return Device; }
  uint32_t MemoryWindow() const override { return Window; }
  TTabletSettings CurrentSettings() const override { return Settings; }
  void TakeSettings(const TTabletSettings& s) override { Settings = s; }
  void TakeSettingsHeader(uint8_t byte0, uint8_t byte1) override { Header = {byte0, byte1}; }
  void KeepSettings() override {
    Kept = Settings;
    Events += "keep ";
  }
  void SendSettings() override {
    Sent.push_back({Settings, Header});
    Header = {0, 0};
    Events += "send ";
  }

  bool Device = true;
  uint32_t Window = 0x5A17;
  TTabletSettings Settings{29, 1, 0, 0};
  TTabletSettings Kept{};
  std::array<uint8_t, 2> Header{0, 0};
  std::vector<TSent> Sent;
  std::string Events;
};

using TPage = TVirtualTabletMemory::TPage;
constexpr uint32_t kPrimary = TSettingsMemory::kPrimary;
constexpr uint32_t kFirst = TSettingsMemory::kFirstBackup;
constexpr uint32_t kSecond = TSettingsMemory::kSecondBackup;
// Two sets of the link's values, and those a blank tablet gives.
constexpr TTabletSettings kOld{0x04, 0x03, -200, 2};
constexpr TTabletSettings kNew{0x1E, 0x05, 37, 1};
constexpr TTabletSettings kUnsetValues{0xFF, 0xFF, -1, 0xFF};

enum class TSum { Valid, Blank, Wrong };

// A stored block with the given header and values, reserved bytes 0xFF.
inline TPage StoredPage(uint16_t header, TTabletSettings s, TSum sum = TSum::Valid) {
  TSettingsBlock b;
  b.Bytes.fill(0xFF);
  WriteBE16(&b.Bytes[0], header);
  b.PutSettings(s);
  if (sum != TSum::Blank) b.WriteChecksum();
  if (sum == TSum::Wrong) b.Bytes[63] ^= 1;
  return b.Bytes;
}
inline TPage ErasedPage() { return StoredPage(0xFFFF, {0xFF, 0xFF, -1, 0xFF}, TSum::Blank); }

// One tablet, link and settings memory; tests made of tables build one per case.
struct TMemoryRig {
  uint64_t ElapsedMs() const { return clock.NowMs(); }

  // The memory calls as letters: D detect, R read, E erase, W write; a failed call in lower case.
  std::string Trace() const {
    std::string out;
    for (const auto& call : tablet.Calls()) {
      const char letter = "DRWE"[static_cast<int>(call.Op)];
      out += call.Succeeded ? letter : static_cast<char>(letter + ('a' - 'A'));
    }
    return out;
  }

  SimClock clock;
  SimEventLoop loop{clock};
  TVirtualTabletMemory tablet;
  TRecordingLink link;
  TSettingsMemory memory{link, tablet, clock, loop};
};

}  // namespace vd
