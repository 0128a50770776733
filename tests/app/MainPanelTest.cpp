/*
 * Checks the settings panel opened from the tray menu. It covers when its delayed apply stores
 * settings, and how the key letter, modifiers and pressure trim go to the tablet as code-4
 * commands and into its memory. It also covers how opening reads them back, what the close button
 * and the program's end restore, and the website button and registry error boxes. Time advances
 * only through the sim loop, and an apply is recognised by a registry write.
 */
#include <algorithm>
#include <fstream>
#include <functional>

#include "app/MainFixture.h"
#include "backends/sim/SimLog.h"
#include "support/TempFolder.h"

namespace vd {
namespace {

// The panel open on the sim platform, the tablet with its settings memory.
class Panel : public MainFixture {
 protected:
  // The program folder is the temporary root, so website.txt is looked for there; the log collects
  // the window's log lines.
  void SetUp() override {
    MainFixture::SetUp();
    sim.system.SetFolders(folder.Root(), folder.Path("user"));
    sim.platform.memory = &tablet.Memory();
    sim.platform.log = &log;
    // A tablet whose memory holds the default key (z with Ctrl) and no trim.
    TSettingsBlock block;
    // Every page gets the same block: 0xFF throughout, a valid header, key usage 29 with modifiers
    // 1, trim 0, and its checksum.
    block.Bytes.fill(0xFF);
    WriteBE16(&block.Bytes[TSettingsBlock::Header], TSettingsBlock::kDefaultHeader);
    block.PutSettings({29, 1, 0, 0});
    block.WriteChecksum();
    tablet.Memory().SetAllPages(block.Bytes);
  }
  // Clearing the feature log after opening leaves only commands the test itself causes.
  void Open() {
    Create();
    main->MenuShowClick();
    sim.loop.RunPending();
    tablet.ClearFeatureLog();
  }
  // Bytes 2..5 of each settings command (usage, modifiers, trim high, low).
  std::vector<std::array<uint8_t, 4>> SettingsSent() const {
    // Only feature reports with command code 4 and room for the four bytes count.
    std::vector<std::array<uint8_t, 4>> sent;
    for (const auto& r : tablet.FeatureLog()) {
      if (r.Bytes.size() >= 6 && r.Bytes[1] == 4)
        sent.push_back({r.Bytes[2], r.Bytes[3], r.Bytes[4], r.Bytes[5]});
    }
    return sent;
  }
  TVirtualTabletMemory::TPage Memory() { return tablet.Memory().Page(TVirtualTabletMemory::kPrimary); }
  // Milliseconds from now until the next apply (it saves the registry), up to limitMs.
  std::optional<uint32_t> NextApplyMs(uint32_t limitMs = 2000) {
    // An apply shows up as a new registry write; stepping 1 ms at a time gives the exact delay,
    // such as 400 for the first change after the start.
    const size_t writes = registry.Writes().size();
    for (uint32_t ms = 1; ms <= limitMs; ++ms) {
      sim.loop.AdvanceBy(1);
      if (registry.Writes().size() != writes) return ms;
    }
    return std::nullopt;
  }

  TTempFolder folder;
  SimLog log;
};

TEST_F(Panel, ApplyTimerWaits400ThenTakes500AfterTheTrackBarAnd1000OnceItFired) {
  struct TCase {
    const char* name;
    std::function<void(TVidedaDozavorMain&)> change;
    std::optional<uint32_t> appliedAfterMs;
  };
  const auto check = [](TVidedaDozavorMain& m) { m.chkOnlyMouse.UserClick(); };
  const auto moveBar = [](TVidedaDozavorMain& m) { m.trckbr1.UserMove(m.trckbr1.Position() + 10); };
  // The first change after the start waits 400 ms and a track-bar move 500; after the timer has
  // fired, a later change waits 1000. A change during a running 500 ms wait restarts it from that
  // change. A check box clicked back to its stored value leaves the wait alone, so the apply comes
  // 100 ms after the second click. Key letter, modifiers and the key reset start no apply.
  const TCase cases[] = {
      {"first check box after the start", check, 400},
      {"first mapping pick after the start", [](TVidedaDozavorMain& m) { m.ScreenMapping.UserSelect(1); },
       400},
      {"first handwriting switch", [](TVidedaDozavorMain& m) { m.chkHandWritingRecognizer.UserClick(); },
       400},
      {"track bar", moveBar, 500},
      {"check box once the timer fired",
       [&](TVidedaDozavorMain& m) {
         moveBar(m);
         sim.loop.AdvanceBy(500);
         check(m);
       },
       1000},
      {"check box while a track-bar move set 500",
       [&](TVidedaDozavorMain& m) {
         moveBar(m);
         sim.loop.AdvanceBy(300);
         check(m);
       },
       500},
      {"check box back to its stored value restarts nothing",
       [&](TVidedaDozavorMain& m) {
         check(m);
         sim.loop.AdvanceBy(300);
         check(m);
       },
       100},
      {"key letter and modifiers wait for another change",
       [](TVidedaDozavorMain& m) {
         m.edt1.UserEdit("q");
         m.chk3.UserClick();
         m.btnResetKey.Click();
       },
       std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Open builds a new window, so every case begins with the start-up delay.
    Open();
    c.change(*main);
    EXPECT_EQ(NextApplyMs(), c.appliedAfterMs);
    main.reset();
  }
}

TEST_F(Panel, NormalMouseModeIsStoredAtTheApplyAndReachesTheTabletWhenThePanelHides) {
  struct TCase {
    const char* name;
    int clicks;
    uint32_t stored;
    uint8_t modeAfterClose;
  };
  // One click stores 1 and leaves mode 2 after closing; a second click stores 0 and leaves mode 1.
  for (const TCase& c : {TCase{"checked", 1, 1, 2}, TCase{"checked, then unchecked", 2, 0, 1}}) {
    SCOPED_TRACE(c.name);
    registry.SetValue(kRoot, kKey, "OnlyMouseMode", uint32_t{0});
    Open();
    for (int i = 0; i < c.clicks; ++i) {
      main->chkOnlyMouse.UserClick();
      ASSERT_TRUE(NextApplyMs());
      EXPECT_EQ(Stored("OnlyMouseMode"), i == 0 ? 1u : 0u);
    }
    // While the panel is open the tablet stays in mode 1, so that the pressure can be tried.
    EXPECT_EQ(SentModes(), std::vector<uint8_t>(SentModes().size(), 1));
    // Closing sends the stored mode; the reset that follows shows the stored value survives the
    // window's end.
    main->CloseBtn.Click();
    EXPECT_FALSE(main->Visible());
    ASSERT_FALSE(SentModes().empty());
    EXPECT_EQ(SentModes().back(), c.modeAfterClose);
    EXPECT_EQ(main->UsbComm->WorkMode, c.modeAfterClose);
    main.reset();
    EXPECT_EQ(Stored("OnlyMouseMode"), c.stored);
  }
}

// The close button stores and sends every changed control at once. Trim -255 goes out as 0xFF01,
// high byte first, and q with Ctrl as usage 20, modifiers 1. The same bytes land at offsets 2, 4
// and 5 of the primary page.
TEST_F(Panel, TheCloseButtonAppliesEveryControlWithoutTheTimer) {
  Open();
  main->ScreenMapping.UserSelect(2);
  main->chkHandWritingRecognizer.UserClick();
  main->chkOnlyMouse.UserClick();
  main->edt1.UserEdit("q");
  main->trckbr1.UserMove(-255);
  main->CloseBtn.Click();
  EXPECT_EQ(Stored("ScreenMapIndex"), 2u);
  EXPECT_EQ(Stored("EnableHandWritingRecognizer"), 0u);
  EXPECT_EQ(Stored("OnlyMouseMode"), 1u);
  EXPECT_EQ(main->Moniter->MapIndex, 2);
  EXPECT_EQ(main->UsbComm->WorkMode, 2);
  ASSERT_FALSE(SettingsSent().empty());
  EXPECT_EQ(SettingsSent().front(), (std::array<uint8_t, 4>{20, 1, 0xFF, 0x01}));
  EXPECT_EQ(Memory()[2], 20);
  EXPECT_EQ(Memory()[4], 0xFF);
  EXPECT_EQ(Memory()[5], 0x01);
  // The apply it made superfluous does not follow.
  const size_t writes = registry.Writes().size();
  sim.loop.AdvanceBy(2000);
  EXPECT_EQ(registry.Writes().size(), writes);
}

TEST_F(Panel, KeyAndPressureAreSentAsTheLinkHoldsThem) {
  struct TCase {
    const char* name;
    const char* letter;
    bool ctrl, alt, shift;
    int position;
    std::optional<std::array<uint8_t, 4>> sent;
  };
  // Usages follow the HID keyboard table: q 20, z 29, 1 30, space 44. Modifier bits are Ctrl 1,
  // Shift 2 and Alt 4, so Ctrl+Alt is 5 and all three 7. Nothing is sent when nothing differs or
  // when the letter has no usage.
  const TCase cases[] = {
      {"nothing changed", "z", true, false, false, 0, std::nullopt},
      {"left end", "z", true, false, false, -255, std::array<uint8_t, 4>{29, 1, 0xFF, 0x01}},
      {"right end", "z", true, false, false, 255, std::array<uint8_t, 4>{29, 1, 0x00, 0xFF}},
      {"q with Ctrl and Alt", "q", true, true, false, 0, std::array<uint8_t, 4>{20, 5, 0, 0}},
      {"digit with Shift", "1", false, false, true, 0, std::array<uint8_t, 4>{30, 2, 0, 0}},
      {"space with all three", " ", true, true, true, 0, std::array<uint8_t, 4>{44, 7, 0, 0}},
      {"a letter the table lacks", "\xC3\xBC", true, false, false, 0, std::nullopt},
      {"the table's placeholder is no letter", "~", true, false, false, 0, std::nullopt},
      {"an empty field", "", true, false, false, 0, std::nullopt},
  };
  Open();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    tablet.ClearFeatureLog();
    main->edt1.UserEdit(c.letter);
    main->chk1.SetChecked(c.ctrl);
    main->chk2.SetChecked(c.alt);
    main->chk3.SetChecked(c.shift);
    main->trckbr1.SetPosition(c.position);
    main->ApplyKeyAndPressure();
    const auto sent = SettingsSent();
    EXPECT_EQ(sent.empty() ? std::nullopt : std::optional(sent.back()), c.sent);
    // Back to the start for the next case.
    main->btnResetKey.Click();
    main->btnResetPressure.Click();
    main->ApplyKeyAndPressure();
  }
  EXPECT_EQ(Memory()[2], 29);  // no apply writes the tablet's memory
}

TEST_F(Panel, TrackBarLabelShowsTheTrimTimesFive) {
  Open();
  for (const auto& [position, label] :
       {std::pair{-255, "-1275"}, std::pair{255, "1275"}, std::pair{3, "15"}}) {
    main->trckbr1.UserMove(position);
    EXPECT_EQ(main->lblTracjBarPosition.Caption(), label);
  }
  main->btnResetPressure.Click();
  EXPECT_EQ(main->trckbr1.Position(), 0);
  EXPECT_EQ(main->lblTracjBarPosition.Caption(), "0");
}

TEST_F(Panel, OpeningTakesTheTabletsKeyAndTrim) {
  struct TCase {
    const char* name;
    uint8_t usage, modifiers;
    int16_t trim;
    const char* letter;
    bool ctrl, alt, shift;
    int position;
    uint8_t linkUsage;
    std::optional<std::array<uint8_t, 4>> sent;
    bool applyStarted;
  };
  // Values the panel cannot show fall back to z with Ctrl. Usage 0 also turns the link's usage
  // into 29 and sends the default. Usage 57 or modifiers 8 are shown as the default but kept in
  // the link and not sent. Trim -1 shows 0, and 300 is clamped to 255. Only a non-zero bar
  // position starts the 500 ms apply.
  const TCase cases[] = {
      {"q with Ctrl and Alt, left end", 20, 5, -255, "q", true, true, false, -255, 20, std::nullopt, true},
      {"digit with Shift", 30, 2, 0, "1", false, false, true, 0, 30, std::nullopt, false},
      {"usage without a letter", 0, 6, 0, "z", true, false, false, 0, 29, std::array<uint8_t, 4>{29, 1, 0, 0},
       false},
      {"usage past the table", 57, 2, 0, "z", true, false, false, 0, 57, std::nullopt, false},
      {"modifiers past Alt", 20, 8, 0, "z", true, false, false, 0, 20, std::nullopt, false},
      {"memory never written", 29, 1, -1, "z", true, false, false, 0, 29, std::nullopt, false},
      {"trim past the bar's end", 29, 1, 300, "z", true, false, false, 255, 29, std::nullopt, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Create();
    TUsbComm& link = *main->UsbComm;
    // Set after creation and before opening, so the panel reads these values as the tablet's.
    link.KeyUsage = c.usage;
    link.KeyModifiers = c.modifiers;
    link.PressureTrim = c.trim;
    main->MenuShowClick();
    EXPECT_EQ(main->edt1.Text(), c.letter);
    EXPECT_EQ(main->chk1.Checked(), c.ctrl);
    EXPECT_EQ(main->chk2.Checked(), c.alt);
    EXPECT_EQ(main->chk3.Checked(), c.shift);
    EXPECT_EQ(main->trckbr1.Position(), c.position);
    EXPECT_EQ(link.KeyUsage, c.linkUsage);
    const auto sent = SettingsSent();
    EXPECT_EQ(sent.empty() ? std::nullopt : std::optional(sent.back()), c.sent);
    // An apply at exactly 500 ms shows the bar's move started the timer.
    EXPECT_EQ(NextApplyMs(500) == 500u, c.applyStarted);
    main.reset();
  }
}

TEST_F(Panel, WhatAnApplySentAndTheCloseButtonDidNotStoreIsTakenBackAtTheEnd) {
  Open();
  main->edt1.UserEdit("q");
  // The letter alone starts nothing, but the apply started by the click sends it; the close
  // message then sends back z, the value memory kept.
  main->chkOnlyMouse.UserClick();  // starts an apply, which takes the letter along
  ASSERT_TRUE(NextApplyMs());
  EXPECT_EQ(SettingsSent().back()[0], 20);
  main->WndProc(MainMessages::Close, 0, 0);
  EXPECT_EQ(SettingsSent().back()[0], 29);
  EXPECT_EQ(Memory()[2], 29);
}

TEST_F(Panel, TheDefaultKeyIsSentOnlyByTheCloseButton) {
  Create();
  // The tablet first holds q with Shift and Alt, stored into its memory, so the reset key differs
  // from it.
  main->UsbComm->KeyUsage = 20;
  main->UsbComm->KeyModifiers = 6;
  main->UsbComm->StoreSettings();
  main->MenuShowClick();
  tablet.ClearFeatureLog();
  main->btnResetKey.Click();
  EXPECT_EQ(main->edt1.Text(), "z");
  EXPECT_TRUE(main->chk1.Checked() && !main->chk2.Checked() && !main->chk3.Checked());
  // 3000 ms outlasts every apply delay, yet the reset alone sends nothing.
  sim.loop.AdvanceBy(3000);
  EXPECT_TRUE(SettingsSent().empty());
  main->CloseBtn.Click();
  ASSERT_FALSE(SettingsSent().empty());
  EXPECT_EQ(SettingsSent().front(), (std::array<uint8_t, 4>{29, 1, 0, 0}));
  EXPECT_EQ(Memory()[2], 29);
  EXPECT_EQ(Memory()[3], 1);
}

TEST_F(Panel, OnlineOpensTheFirstLineOfWebsiteTxtOrTheBuiltInAddress) {
  struct TCase {
    const char* name;
    std::optional<std::string> file;
    std::string opened;
  };
  // Only the first line counts, with CR LF stripped and a UTF-8 byte-order mark dropped. An empty
  // first line opens an empty address; an empty or missing file opens the built-in one.
  const TCase cases[] = {
      {"no file", std::nullopt, TVidedaDozavorMain::kDefaultWebsite},
      {"two lines", "https://example.org/tablet\r\nhttps://example.org/other\r\n",
       "https://example.org/tablet"},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFhttps://example.org/\xC3\xBC",
       "https://example.org/\xC3\xBC"},
      {"an empty first line", "\r\nhttps://example.org/", ""},
      {"an empty file", "", TVidedaDozavorMain::kDefaultWebsite},
  };
  Create();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(folder.Path("website.txt"));
    if (c.file) std::ofstream(folder.Path("website.txt"), std::ios::binary) << *c.file;
    main->btnInternet.Click();
    EXPECT_EQ(sim.shell.OpenedAddresses().back(), c.opened);
  }
  EXPECT_TRUE(std::string(TVidedaDozavorMain::kDefaultWebsite).starts_with("file://"));
  EXPECT_TRUE(log.Lines().empty());

  // A failed open shows no box and logs one line naming the address.
  sim.shell.SetOpenSucceeds(false);
  main->btnInternet.Click();
  EXPECT_TRUE(sim.shell.Boxes().empty());
  EXPECT_EQ(log.Lines(), std::vector<std::string>{std::string("the desktop did not open \"") +
                                                  TVidedaDozavorMain::kDefaultWebsite + "\""});
}

// The registry's error box runs a nested loop: an end asked for meanwhile
// must neither free the registry under its own save nor release twice.
TEST_F(Panel, AnEndDuringARegistryErrorBoxWaitsForTheBox) {
  struct TCase {
    const char* name;
    bool whileEnding;
  };
  for (const TCase& c : {TCase{"box of an apply's save", false}, TCase{"box of the end's own save", true}}) {
    SCOPED_TRACE(c.name);
    // Cleared before Create because the previous callback refers to that iteration's boxes and
    // case, which no longer exist.
    sim.shell.DuringBox = nullptr;
    Create();
    // The refused write makes the next save fail and show the error box, which runs DuringBox.
    registry.SetRefuseWriteOf("OnlyMouseMode");
    int boxes = 0;
    sim.shell.DuringBox = [&] {
      ++boxes;
      main->WndProc(MainMessages::QueryEndSession, 0, 0);
      main->WndProc(MainMessages::Destroy, 0, 0);
      EXPECT_TRUE(main->MyRegistry || c.whileEnding);  // not freed under its own save
    };
    if (c.whileEnding) {
      main->WndProc(MainMessages::Close, 0, 0);
    } else {
      // The display change's save shows the box; the end asked for inside it is held as a pending
      // release and carried out after kDeferredReleaseMs.
      main->WMDisplayChange();
      EXPECT_TRUE(main->ReleasePending());
      sim.loop.AdvanceBy(TVidedaDozavorMain::kDeferredReleaseMs);
    }
    // Either way the link, registry and exchange end up released after a single box.
    EXPECT_FALSE(main->UsbComm || main->MyRegistry || main->MapFile);
    EXPECT_EQ(boxes, 1);
    // Writes succeed again, so the window's end raises no further box.
    registry.SetRefuseWriteOf("");
    main.reset();
  }
}

TEST_F(Panel, ADamagedRegistryShowsOneBoxPerRunAndLogsTheRest) {
  // Every display change and the session end meet the refused write; only the first failure shows
  // a box and the rest are logged.
  registry.SetRefuseWriteOf("ScreenMapIndex");
  registry.SetProblemText("the file is damaged");
  Create();
  for (int i = 0; i < 3; ++i) main->WMDisplayChange();
  main->WndProc(MainMessages::QueryEndSession, 0, 0);
  EXPECT_EQ(sim.shell.Boxes().size(), 1u);
  EXPECT_FALSE(log.Lines().empty());
  for (const std::string& line : log.Lines())
    EXPECT_EQ(line, "registry: Failed to set data for 'ScreenMapIndex' (the file is damaged)");
}

}  // namespace
}  // namespace vd
