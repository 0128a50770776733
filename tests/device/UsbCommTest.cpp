/*
 * Tests TUsbComm against a simulated rig. The rig has a virtual clock, a main loop and a tablet
 * that logs every feature write with its time and interface. Construction identifies an attached
 * tablet and reads its product text for a model. Each command starts at least 300 ms after the
 * previous one, even when no tablet is there. The cases cover each command's byte layout, retries
 * and beeps on failed writes, product-text parsing and waits, loss and re-adoption, release, and
 * the work mode sent on destruction.
 */
#include "device/UsbComm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "device/SimRig.h"
#include "platform/Timer.h"

namespace vd {
namespace {

using TBytes = std::vector<uint8_t>;

// Command 6 with its flag set and ExternalByte still 0, the only write seen after identifying an
// R701 or R703.
const TBytes kCommand6On = {8, 6, 1, 0, 0, 0, 0, 0};

struct UsbCommTest : ::testing::Test {
  TSimRig rig;
  std::vector<bool> connectChanges;
  // A fixture member, so the callback handed over in Watch outlives every link built inside a test
  // body.
  std::function<void(bool)> onConnect = [&](bool c) { connectChanges.push_back(c); };

  void Watch(TUsbComm& link) { link.SetOnConnectChange(TUsbComm::TConnectChangeEvent::Calling(&onConnect)); }
};

TEST_F(UsbCommTest, IdentifiesAnAttachedTabletDuringConstruction) {
  // 0x0a1f comes back in FirmwareVersion as four upper-case hex digits.
  rig.tablet.SetVersionNumber(0x0a1f);
  TUsbComm link(rig.Platform());
  EXPECT_TRUE(link.Connected);
  ASSERT_NE(link.Device(), nullptr);
  // The adopted interface is collection 01 of interface 02, the interface that the command log
  // reports below.
  EXPECT_NE(link.Device()->PnPInfo().DevicePath.find("mi_02&col01"), std::string::npos);
  EXPECT_EQ(link.FirmwareVersion, "0A1F");
  EXPECT_EQ(link.ModelName, "R701");
  EXPECT_EQ(link.ReadIndexedString(2), "Pen Tablet [R701]");
  // Command 6 after the first pacing interval from construction.
  const auto log = rig.tablet.FeatureLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Bytes, kCommand6On);
  // Construction happens at clock 0, so the first paced command starts at 300 ms.
  EXPECT_EQ(log[0].TimeMs, 300u);
  EXPECT_EQ(log[0].Interface, 2u);
  Watch(link);  // tells the current state at once
  EXPECT_EQ(connectChanges, std::vector<bool>{true});
}

TEST_F(UsbCommTest, WithoutATabletCommandsArePacedAndDroppedSilently) {
  // The unplug is reported through the loop, so RunPending lets the rig settle before the link
  // looks for a tablet.
  rig.tablet.Unplug();
  rig.loop.RunPending();
  TUsbComm link(rig.Platform());
  Watch(link);
  EXPECT_EQ(connectChanges, std::vector<bool>{false});
  EXPECT_FALSE(link.Connected);
  // Without a tablet the model falls back to R700, not to the empty name left after a loss.
  EXPECT_EQ(link.ModelName, "R700");
  link.SendCommand5();
  link.SetWorkMode(2);
  // Both dropped commands still wait their turn, 300 ms each, and the missing device causes no
  // beep.
  EXPECT_EQ(rig.clock.NowMs(), 600u);
  EXPECT_EQ(link.WorkMode, 2);
  EXPECT_EQ(rig.shell.Beeps(), 0);
  EXPECT_EQ(link.ReadIndexedString(2), "");
}

TEST_F(UsbCommTest, CommandBytes) {
  TUsbComm link(rig.Platform());
  // Drops construction's command 6 so that each case sees only its own writes.
  rig.tablet.ClearFeatureLog();
  struct Case {
    const char* name;
    std::function<void()> send;
    TBytes bytes;
  };
  // The cases share the link in order, so later ones keep the rectangle and ExternalByte set
  // earlier. Packing 0x123, 0x456, 0x789, 0xABC gives 56 89, then 74 (the high nibbles of 0x789
  // and 0x456), then 23 BC, then A1 (those of 0xABC and 0x123). 4096 is 0x1000, whose low 12 bits
  // are zero, so the whole desktop packs to zeros.
  const Case cases[] = {
      {"whole desktop, mode 1",
       [&] { link.SetWorkMode(1), link.SetMapRect(0, 0, 4096, 4096); },
       {8, 1, 0, 0, 0, 0, 0, 0}},
      {"12-bit packing",
       [&] { link.SetMapRect(0x123, 0x456, 0x789, 0xABC); },
       {8, 1, 0x56, 0x89, 0x74, 0x23, 0xBC, 0xA1}},
      {"mode 2 keeps the rectangle",
       [&] { link.SetWorkMode(2); },
       {8, 2, 0x56, 0x89, 0x74, 0x23, 0xBC, 0xA1}},
      {"settings with a header",
       [&] {
         // The trim goes out as 16 bits, high byte first: -1 gives FF FF and 255 gives 00 FF. The
         // header fills the last two bytes only on the next send.
         link.KeyUsage = 29, link.KeyModifiers = 1, link.PressureTrim = -1, link.SettingsHeader = {6, 14};
         link.SendSettings();
       },
       {8, 4, 0x1D, 0x01, 0xFF, 0xFF, 0x06, 0x0E}},
      {"the header goes out once", [&] { link.SendSettings(); }, {8, 4, 0x1D, 0x01, 0xFF, 0xFF, 0, 0}},
      {"trim 255",
       [&] { link.PressureTrim = 255, link.SendSettings(); },
       {8, 4, 0x1D, 0x01, 0x00, 0xFF, 0, 0}},
      {"command 5", [&] { link.SendCommand5(); }, {8, 5, 5, 0xC8, 0, 0, 0, 0}},
      {"command 6", [&] { link.ExternalByte = 0x02, link.SendCommand6(true); }, {8, 6, 1, 2, 0, 0, 0, 0}},
      {"command 6 off", [&] { link.SendCommand6(false); }, {8, 6, 0, 2, 0, 0, 0, 0}},
  };
  // Only a case's last write is compared, since mode 1 plus a rectangle sends two.
  for (const Case& c : cases) {
    rig.tablet.ClearFeatureLog();
    c.send();
    const auto sent = rig.Sent();
    ASSERT_FALSE(sent.empty()) << c.name;
    EXPECT_EQ(sent.back(), c.bytes) << c.name;
  }
  // The rectangle survives the later mode and settings commands.
  EXPECT_EQ(link.MapRect(), (TMapRect{0x123, 0x456, 0x789, 0xABC}));
  EXPECT_EQ(rig.shell.Beeps(), 0);
}

TEST_F(UsbCommTest, CommandsStartThreeHundredMillisecondsApart) {
  TUsbComm link(rig.Platform());
  link.SendCommand5();
  link.SetWorkMode(1);
  rig.loop.AdvanceBy(1000);
  link.SendCommand5();  // long after the last: not delayed
  const auto log = rig.tablet.FeatureLog();
  ASSERT_EQ(log.size(), 4u);
  // The virtual clock waits exactly: each command starts when the pacing allows it.
  for (size_t i = 1; i < 3; ++i) EXPECT_EQ(log[i].TimeMs - log[i - 1].TimeMs, 300u) << i;
  EXPECT_EQ(log[3].TimeMs, log[2].TimeMs + 1000);
  EXPECT_EQ(link.LastCommandTime(), log[3].TimeMs);
}

TEST_F(UsbCommTest, PacingSurvivesTheTickCountWrapping) {
  // The tick count wraps 150 ms in, so the first pacing wait spans the wrap, yet both commands
  // keep their 300 ms spacing.
  TSimRig wrapping(0xFFFFFFFFu - 149);  // the tick count wraps 150 ms after start
  TUsbComm link(wrapping.Platform());
  link.SendCommand5();
  const auto log = wrapping.tablet.FeatureLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].TimeMs, 300u);
  EXPECT_EQ(log[1].TimeMs, 600u);
}

TEST_F(UsbCommTest, FailedCommands) {
  TUsbComm link(rig.Platform());
  rig.tablet.ClearFeatureLog();
  struct Case {
    const char* name;
    unsigned failures;
    std::function<void()> send;
    size_t attempts;
    int beeps;
    uint64_t retryAfterMs;
  };
  // A work-mode write is retried once after 1000 ms and beeps only if the retry fails too.
  // Commands 5 and 6 are not retried and beep on their first failure.
  const Case cases[] = {
      {"work mode retried once, successfully", 1, [&] { link.SetWorkMode(2); }, 2, 0, 1000},
      {"work mode failing twice", TVirtualTablet::kAlways, [&] { link.SetWorkMode(1); }, 2, 1, 1000},
      {"command 5 beeps at once", TVirtualTablet::kAlways, [&] { link.SendCommand5(); }, 1, 1, 0},
      {"command 6 beeps at once", TVirtualTablet::kAlways, [&] { link.SendCommand6(true); }, 1, 1, 0},
  };
  for (const Case& c : cases) {
    rig.tablet.ClearFeatureLog();
    rig.tablet.FailFeatureWrites(c.failures);
    const int beepsBefore = rig.shell.Beeps();
    c.send();
    const auto log = rig.tablet.FeatureLog();
    ASSERT_EQ(log.size(), c.attempts) << c.name;
    EXPECT_EQ(rig.shell.Beeps() - beepsBefore, c.beeps) << c.name;
    if (c.attempts == 2) {
      EXPECT_EQ(log[1].Bytes, log[0].Bytes) << c.name;
      EXPECT_EQ(log[1].TimeMs - log[0].TimeMs, c.retryAfterMs) << c.name;
    }
  }
  // Both work-mode tries failed in the previous case, yet WorkMode keeps the requested 1.
  EXPECT_EQ(link.WorkMode, 1) << "the failed command's code stays";

  // A failed settings command keeps the header for the next one.
  rig.tablet.ClearFeatureLog();
  // The failed send and the next one carry the same header bytes 6, 14; only after the successful
  // send is the header cleared to 0, 0.
  rig.tablet.FailFeatureWrites(1);
  link.SettingsHeader = {6, 14};
  link.SendSettings();
  rig.tablet.FailFeatureWrites(0);
  link.SendSettings();
  const auto sent = rig.Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], sent[1]) << "the header goes out again after the failure";
  EXPECT_EQ(link.SettingsHeader, (std::array<uint8_t, 2>{0, 0}));
}

TEST_F(UsbCommTest, WorkModeRetryKeepsTheMainLoopRunning) {
  TUsbComm link(rig.Platform());
  // A 250 ms timer on the same loop shows whether the loop is serviced while SetWorkMode waits for
  // its retry.
  TTimer timer(rig.loop, 250);
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  timer.SetEnabled(true);
  rig.tablet.FailFeatureWrites(1);
  link.SetWorkMode(1);
  EXPECT_EQ(ticks, 5) << "the timer runs through the 1000 ms before the retry";
}

// The pen path switches to mode 2 while a new rectangle's command waits for
// its retry: the retry goes out with mode 2, not with the mode read before.
TEST_F(UsbCommTest, AWorkModeSetWhileARectangleWaitsIsNotUndone) {
  TUsbComm link(rig.Platform());
  rig.tablet.ClearFeatureLog();
  rig.tablet.FailFeatureWrites(1);
  // The posted call can run only inside SetMapRect's retry wait, which services the loop. The log
  // shows the failed mode-1 write, the posted mode-2 write, then the retry, also in mode 2.
  rig.loop.Post([&] { link.SetWorkMode(2); });
  link.SetMapRect(0x123, 0x456, 0x789, 0xABC);
  EXPECT_EQ(link.WorkMode, 2);
  const TBytes mode2 = {8, 2, 0x56, 0x89, 0x74, 0x23, 0xBC, 0xA1};
  EXPECT_EQ(rig.Sent(), (std::vector<TBytes>{{8, 1, 0x56, 0x89, 0x74, 0x23, 0xBC, 0xA1}, mode2, mode2}));
  EXPECT_EQ(rig.shell.Beeps(), 0);
}

TEST_F(UsbCommTest, WorkModeRetryIsDroppedWhenTheTabletLeavesMeanwhile) {
  TUsbComm link(rig.Platform());
  Watch(link);
  rig.tablet.ClearFeatureLog();
  // The tablet leaves at the first feature write, which is not logged, and no retry follows.
  rig.tablet.UnplugAtFeatureWrite(1);
  link.SetWorkMode(2);
  EXPECT_TRUE(rig.tablet.FeatureLog().empty());
  // The loss reaches the connect callback before SetWorkMode returns.
  EXPECT_EQ(connectChanges, (std::vector<bool>{true, false}));
  EXPECT_EQ(rig.shell.Beeps(), 0);
}

TEST_F(UsbCommTest, ModelFromTheProductText) {
  struct Case {
    std::u16string text;
    std::string model;
    bool keys;
  };
  // The model is the text from a '[' to the next ']'. A ']' before the '[', a missing bracket or
  // reversed brackets give R700, and "[]" gives an empty name. Here only R701 and R703 are
  // followed by command 6.
  const Case cases[] = {
      {u"Pen Tablet [R701]", "R701", true},
      {u"Graphics [R703] tablet v2", "R703", true},
      {u"Tablet ]R701[ spare", "R700", false},
      {u"Tablet [R701", "R700", false},
      {u"Tablet R701 without brackets", "R700", false},
      {u"Tablet [R7011]", "R7011", false},
      {u"Tablet [r701]", "r701", false},
      {u"[] empty", "", false},
      {u"a ] then [R701] b", "R700", false},
  };
  for (const Case& c : cases) {
    // A fresh rig per case, so each link is identified from its own text and has its own log.
    TSimRig r;
    r.tablet.SetString(2, c.text);
    TUsbComm link(r.Platform());
    EXPECT_EQ(link.ModelName, c.model);
    EXPECT_EQ(r.Sent() == std::vector<TBytes>{kCommand6On}, c.keys) << link.ModelName;
  }
}

TEST_F(UsbCommTest, ShortProductTextIsReadAgainEvery200Ms) {
  rig.tablet.SetShortProductReads(3, u"Tab");
  TUsbComm link(rig.Platform());
  EXPECT_EQ(link.ModelName, "R701");
  // Three short replies, each followed by a 200 ms wait, then the full text on the fourth read.
  // Command 6 goes out at 600 ms, already past its 300 ms pacing.
  EXPECT_EQ(rig.tablet.StringReads(), 4u);
  ASSERT_EQ(rig.tablet.FeatureLog().size(), 1u);
  EXPECT_EQ(rig.tablet.FeatureLog()[0].TimeMs, 600u) << "3 waits of 200 ms, then command 6";
}

TEST_F(UsbCommTest, AProductTextThatStaysShortIsWaitedForAWhileWithTheLoopRunning) {
  rig.tablet.SetShortProductReads(TVirtualTablet::kAlways, u"Tab");
  TTimer timer(rig.loop, 250);
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  timer.SetEnabled(true);
  TUsbComm link(rig.Platform());
  EXPECT_TRUE(link.Connected);
  EXPECT_EQ(link.ModelName, "R700");
  // Short replies for the whole wait end in the R700 fallback with no command, so the clock stops
  // where the wait ends. The reads are one plus one per retry interval.
  EXPECT_EQ(rig.clock.NowMs(), TUsbComm::kProductTextWaitMs);
  EXPECT_EQ(rig.tablet.StringReads(), 1 + TUsbComm::kProductTextWaitMs / TUsbComm::kProductTextRetryMs);
  EXPECT_EQ(ticks, 12) << "the timer runs through the 3000 ms";
}

TEST_F(UsbCommTest, TabletLeavingDuringIdentificationEndsTheWait) {
  rig.tablet.SetShortProductReads(TVirtualTablet::kAlways, u"");
  // The third read unplugs the tablet, which ends the wait early with the R700 fallback.
  rig.tablet.UnplugAtStringRead(3);
  TUsbComm link(rig.Platform());
  // Watch reports true at this point, since the loss is only reported when the loop handles the
  // device change.
  Watch(link);
  EXPECT_EQ(rig.tablet.StringReads(), 3u);
  EXPECT_EQ(link.ModelName, "R700");
  rig.loop.RunPending();  // the device change that reports the loss
  EXPECT_FALSE(link.Connected);
  EXPECT_EQ(connectChanges, (std::vector<bool>{true, false}));
}

TEST_F(UsbCommTest, LossAndReadoption) {
  TUsbComm link(rig.Platform());
  Watch(link);
  rig.tablet.Unplug();
  rig.loop.RunPending();
  EXPECT_FALSE(link.Connected);
  // After a loss the model is cleared to an empty name.
  EXPECT_EQ(link.ModelName, "");
  EXPECT_EQ(link.Device(), nullptr);
  rig.tablet.SetString(2, u"Pen Tablet [R703]");
  // The device change re-identifies the tablet from its new text.
  rig.tablet.Plug();
  rig.loop.RunPending();
  EXPECT_TRUE(link.Connected);
  EXPECT_EQ(link.ModelName, "R703");
  EXPECT_EQ(connectChanges, (std::vector<bool>{true, false, true}));
}

TEST_F(UsbCommTest, OnlyTheFirstVendorCollectionIsAdopted) {
  struct Case {
    std::vector<TVirtualInterface> interfaces;
    bool adopted;
  };
  // Collection 01 of interface 02 is adopted even when listed after collection 02. Without it, no
  // other interface is taken.
  const Case cases[] = {
      {{{"mi_00", 10}, {"mi_02&col02", 64}, {"mi_01", 9}}, false},
      {{{"mi_02&col02", 64}, {"mi_02&col01", 8}}, true},
  };
  for (const Case& c : cases) {
    TSimRig r(0, c.interfaces);
    TUsbComm link(r.Platform());
    EXPECT_EQ(link.Connected, c.adopted);
    if (c.adopted) {
      EXPECT_NE(link.Device()->PnPInfo().DevicePath.find("&mi_02&col01#"), std::string::npos);
    }
  }
}

TEST_F(UsbCommTest, ReleaseDeviceKeepsTheStateAndNeverReadopts) {
  TUsbComm link(rig.Platform());
  const uint64_t before = rig.clock.NowMs();
  // The interface is given up with a 200 ms pause, while Connected and ModelName stay as they
  // were.
  link.ReleaseDevice();
  EXPECT_EQ(rig.clock.NowMs(), before + 200);
  EXPECT_EQ(link.Device(), nullptr);
  EXPECT_TRUE(link.Connected);
  EXPECT_EQ(link.ModelName, "R701");
  EXPECT_FALSE(link.Controller().Device(2).IsCheckedOut());
  // A device change after release does not bring the interface back.
  rig.bus.NotifyDeviceChange(7);
  rig.loop.RunPending();
  EXPECT_EQ(link.Device(), nullptr);
  link.ReleaseDevice();  // nothing held: just the pause
  EXPECT_EQ(rig.clock.NowMs(), before + 400);
}

TEST_F(UsbCommTest, DestructionSendsTheWorkModeOfTheSystem) {
  // Major versions 10 and 6 end with work mode 1, and version 5 with mode 0. The rectangle is the
  // whole desktop, so every other byte is 0.
  for (auto [major, mode] :
       {std::pair{10u, uint8_t{1}}, std::pair{6u, uint8_t{1}}, std::pair{5u, uint8_t{0}}}) {
    TSimRig r;
    r.system.SetMajorVersion(major);
    {
      TUsbComm link(r.Platform());
      link.SetMapRect(0, 0, 4096, 4096);
    }
    EXPECT_EQ(r.Sent().back(), (TBytes{8, mode, 0, 0, 0, 0, 0, 0})) << major;
  }
}

TEST_F(UsbCommTest, KeepAndRestoreSettings) {
  TUsbComm link(rig.Platform());
  link.KeyUsage = 4, link.KeyModifiers = 5, link.PressureTrim = -200;
  link.KeepSettings();
  // The trim is stored as 16 bits, high byte first: -200 is 65336, which is 0xFF38.
  EXPECT_EQ(link.SavedSettings, (std::array<uint8_t, 4>{4, 5, 0xFF, 0x38}));
  link.KeyUsage = 9, link.KeyModifiers = 0, link.PressureTrim = 3;
  // The saved fields come back and go out as a settings command without a header.
  link.RestoreSettings();
  EXPECT_EQ(link.PressureTrim, -200);
  EXPECT_EQ(rig.Sent().back(), (TBytes{8, 4, 4, 5, 0xFF, 0x38, 0, 0}));
}

}  // namespace
}  // namespace vd
