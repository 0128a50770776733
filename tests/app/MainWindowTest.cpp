/*
 * Tests the main window's life against a simulated tablet, desktop, registry and event loop. It
 * covers how connecting and disconnecting look for each firmware version and model, and which work
 * modes and commands go to the tablet. It also covers texts from the built-in or shipped language
 * table, numbered window messages, and the one-time release that every end message runs, deferred
 * when the message arrives during a wait. Tray, panel and start-up behaviour follow, including the
 * single-instance handover. The fixture reads sent commands from the tablet's feature log, where
 * byte 1 of each report is the command code, and probes the loop for a pending quit.
 */
#include <algorithm>
#include <filesystem>

#include "app/Application.h"
#include "app/MainFixture.h"
#include "backends/sim/SimSingleInstance.h"
#include "support/TempFolder.h"

namespace vd {
namespace {

// The main window with its texts from the built-in table (an empty program folder).
class MainWindow : public MainFixture {
 protected:
  // The temporary folder has no language files, so texts come from the built-in table.
  void SetUp() override {
    MainFixture::SetUp();
    sim.system.SetFolders(folder.Root(), folder.Path("user"));
  }
  // Creates the window without forgetting what the tablet was sent meanwhile.
  void CreateKeepingLog() {
    // Builds the window by hand, running FormCreate and then the loop's pending work, and leaves
    // the tablet's feature log as it was.
    main = std::make_unique<TVidedaDozavorMain>(sim.platform);
    main->FormCreate();
    sim.loop.RunPending();
  }
  // Drains the loop after posting, so the handler has run when Post returns.
  void Post(uint32_t message, uint32_t wParam = 0, uint32_t lParam = 0) {
    sim.desktop.PostMessageA(main->Handle(), message, wParam, lParam);
    sim.loop.RunPending();
  }
  std::vector<uint8_t> SentCommands() const {
    std::vector<uint8_t> codes;
    // Reports shorter than two bytes count as code 0.
    for (const auto& r : tablet.FeatureLog()) codes.push_back(r.Bytes.size() > 1 ? r.Bytes[1] : 0);
    return codes;
  }
  bool Sent(uint8_t code) const {
    const auto codes = SentCommands();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  }
  // Whether the loop was told to quit: a quit already asked for ends Run
  // before the probe timer can fire.
  bool QuitRequested() {
    // Runs the loop with a 1 ms probe timer; if Run returns before the probe fires, a quit was
    // already pending. The loop's pending work also runs as a side effect.
    bool fired = false;
    TTimer probe(sim.loop, 1);
    probe.OnTimer = [&] {
      fired = true;
      // Ends the Run this probe started, so the test does not hang when no quit is pending.
      sim.loop.Quit();
    };
    probe.SetEnabled(true);
    sim.loop.Run();
    return !fired;
  }

  TTempFolder folder;
};

TEST_F(MainWindow, ConnectAndDisconnectLook) {
  struct TCase {
    uint16_t version;
    const char16_t* product;
    const char* lblVer;
    bool rotation, setKeys;
  };
  // Rotation shows for versions 0x1806 and 0x1900 but not for 0x1805 or 0x180A. Set keys shows for
  // R701 and R703 but not for R702. The version label adds the hex version and the model from the
  // product string.
  const TCase cases[] = {
      {0x1806, u"Pen Tablet [R701]", "SVer: 3.5.3.1015  HVer: 1806 R701", true, true},
      {0x1805, u"Pen Tablet [R701]", "SVer: 3.5.3.1015  HVer: 1805 R701", false, true},
      {0x1900, u"Pen Tablet [R703]", "SVer: 3.5.3.1015  HVer: 1900 R703", true, true},
      {0x1806, u"Pen Tablet [R702]", "SVer: 3.5.3.1015  HVer: 1806 R702", true, false},
      {0x180A, u"Pen Tablet [R701]", "SVer: 3.5.3.1015  HVer: 180A R701", false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.lblVer);
    // The version and product string 2 are set, and the log cleared, before creation, so the log
    // holds only what the creation sent.
    tablet.Plug();
    tablet.SetVersionNumber(c.version);
    tablet.SetString(2, c.product);
    tablet.ClearFeatureLog();
    CreateKeepingLog();
    EXPECT_EQ(main->lblVer.Caption(), c.lblVer);
    EXPECT_EQ(main->btnRotation.Visible(), c.rotation);
    EXPECT_EQ(main->btnSetKeys.Visible(), c.setKeys);
    EXPECT_EQ(main->RzTrayIcon.ImageIndex(), 0);
    EXPECT_EQ(main->pnlFound.Color(), 13434828u);
    EXPECT_EQ(main->pnlFound.Font().Color, kClBlack);
    EXPECT_EQ(main->pnlFound.Caption(), "数位板连接在USB端口");
    EXPECT_TRUE(Sent(5));
    // At the connection, and again with the mapping.
    EXPECT_EQ(SentModes(), (std::vector<uint8_t>{1, 1}));

    tablet.Unplug();
    // The unplug is handled from the loop, so the loop is drained before the checks.
    sim.loop.RunPending();
    EXPECT_EQ(main->RzTrayIcon.ImageIndex(), 1);
    EXPECT_EQ(main->pnlFound.Color(), 15793151u);
    EXPECT_EQ(main->pnlFound.Font().Color, kClRed);
    EXPECT_EQ(main->pnlFound.Caption(), "没有找到数位板设备");
    EXPECT_FALSE(main->btnRotation.Visible());
    EXPECT_FALSE(main->btnSetKeys.Visible());
    // Without a tablet the label keeps only the software version.
    EXPECT_EQ(main->lblVer.Caption(), "SVer: 3.5.3.1015");
  }
}

TEST_F(MainWindow, NormalMouseModeConnectsInWorkMode2) {
  registry.SetValue(kRoot, kKey, "OnlyMouseMode", uint32_t{1});
  CreateKeepingLog();
  // The stored normal mouse mode makes both sends use mode 2 instead of 1.
  EXPECT_EQ(SentModes(), (std::vector<uint8_t>{2, 2}));
  EXPECT_TRUE(main->chkOnlyMouse.Checked());
}

TEST_F(MainWindow, TakesTheLanguagesTextsAndLayout) {
  Create();
  EXPECT_EQ(sim.desktop.FindWindowA(pen::kMainWindowClass, pen::kMainWindowText), main->Handle());
  EXPECT_EQ(main->Bounds().Width, 805);
  EXPECT_EQ(main->Bounds().Height, 498);
  EXPECT_TRUE(main->StayOnTop());
  EXPECT_EQ(main->pnlMain.Color(), 15454649u);
  EXPECT_EQ(main->btnInternet.Caption(), "(&N)官网");
  EXPECT_EQ(main->MenuShow.Caption(), "设置");
  EXPECT_EQ(main->MenuStopservice.Caption(), "关闭服务");
  EXPECT_EQ(main->RzTrayIcon.Hint(), "数位板服务");
  EXPECT_EQ(main->btnSetKeys.Caption(), "SetKeys");  // the built-in table has no text for it
  EXPECT_EQ(main->CBLanguage.ItemIndex(), 2);
  EXPECT_EQ(main->Moniter->Items, (std::vector<std::string>{"全部显示器", "显示器 1", "显示器 2"}));
  // Left, top, width and height.
  EXPECT_EQ(main->btnSetKeys.Bounds(), (TRect{208, 448, 144, 36}));
  EXPECT_EQ(main->trckbr1.Min(), -255);
  EXPECT_EQ(main->trckbr1.Max(), 255);
  EXPECT_FALSE(main->Visible());
}

TEST_F(MainWindow, PickingALanguageRelabelsThePanelAndIsKept) {
  // The shipped set-up and language file, as installed beside the program.
  const auto shipped = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  for (const char* name : {"LanSetup.ini", "TabletLan.txt"}) {
    std::filesystem::copy_file(shipped / name, folder.Path(name));
  }
  Create();  // the system language 1033 picks English
  EXPECT_EQ(main->CBLanguage.ItemIndex(), 0);
  EXPECT_EQ(main->pnlFound.Caption(), main->FoundText);
  const std::string englishFound = main->FoundText;
  // A user pick relabels at once: the found text, the panel showing it and the screen mapping
  // items.
  main->CBLanguage.UserSelect(2);
  EXPECT_EQ(main->FoundText, "数位板连接在USB端口");
  EXPECT_EQ(main->pnlFound.Caption(), main->FoundText);
  EXPECT_EQ(main->ScreenMapping.Items().front(), "全部显示器");
  EXPECT_EQ(main->ScreenMapping.ItemIndex(), 0);
  main.reset();
  // The new window reads the kept pick instead of the system language.
  Create();  // the pick outlives the program
  EXPECT_EQ(main->CBLanguage.ItemIndex(), 2);
  EXPECT_NE(englishFound, main->FoundText);
}

TEST_F(MainWindow, NumberedMessages) {
  sim.platform.memory = &tablet.Memory();
  Create();
  // Only the low byte 0xA5 of wParam is kept, and command 6 is sent to the tablet.
  Post(MainMessages::ExternalByte, 0x1A5);
  ASSERT_FALSE(tablet.FeatureLog().empty());
  EXPECT_EQ(tablet.FeatureLog().back().Bytes[1], 6);
  EXPECT_EQ(main->UsbComm->ExternalByte, 0xA5);

  struct TCase {
    uint32_t wParam;
    uint8_t stored;
  };
  // The rotation is also the low byte of wParam, so 0x102 gives 2, while 7 is stored as 0. Each
  // value lands both in the link and in byte 6 of the tablet's primary memory page.
  for (const TCase& c : {TCase{2, 2}, TCase{7, 0}, TCase{3, 3}, TCase{0x102, 2}}) {
    SCOPED_TRACE(c.wParam);
    Post(MainMessages::Rotation, c.wParam);
    EXPECT_EQ(main->UsbComm->Rotation, c.stored);
    EXPECT_EQ(tablet.Memory().Page(TVirtualTabletMemory::kPrimary)[6], c.stored);
  }

  EXPECT_FALSE(main->Visible());
  // The show message enables a refused tray icon again.
  main->RzTrayIcon.ShellRefused();
  Post(MainMessages::Show);
  EXPECT_TRUE(main->Visible());
  EXPECT_TRUE(main->RzTrayIcon.Enabled());
}

TEST_F(MainWindow, EachEndMessageReleasesOnceAndWritesTheRegistry) {
  sim.platform.memory = &tablet.Memory();  // the identification reads the saved copy from it
  for (uint32_t message : {MainMessages::Close, MainMessages::Destroy, MainMessages::QueryEndSession}) {
    SCOPED_TRACE(message);
    Create();
    main->Moniter->SetMapIndex(2);
    // SetChecked changes the box without a user click, and the release still stores it.
    main->chkOnlyMouse.SetChecked(true);
    Post(message);
    EXPECT_TRUE(Sent(4));  // the unsaved settings went back to the tablet
    EXPECT_EQ(Stored("ScreenMapIndex"), 2u);
    EXPECT_EQ(Stored("OnlyMouseMode"), 1u);
    EXPECT_FALSE(main->UsbComm || main->MapFile || main->MyRegistry || main->Moniter);
    EXPECT_TRUE(QuitRequested());
    // Writes counted after the first release; a second Destroy, a direct ReleaseAll and the
    // destructor must add none and send no commands.
    const size_t writes = registry.Writes().size();
    tablet.ClearFeatureLog();
    Post(MainMessages::Destroy);
    main->ReleaseAll();
    EXPECT_EQ(registry.Writes().size(), writes);
    EXPECT_TRUE(tablet.FeatureLog().empty());
    main.reset();
    EXPECT_EQ(registry.Writes().size(), writes);
  }
}

TEST_F(MainWindow, AnEndAskedForDuringAWaitRunsWhenTheWaitIsOver) {
  for (bool duringCreation : {true, false}) {
    SCOPED_TRACE(duringCreation ? "while the creation identifies the tablet" : "while a store waits");
    sim.platform.memory = &tablet.Memory();
    tablet.Memory().SetReadyAfter(4);  // every access waits with the loop running
    if (duringCreation) {
      // Handled inside the first wait of the tablet link's construction.
      sim.loop.Post([this] { main->WndProc(MainMessages::Close, 0, 0); });
      main = std::make_unique<TVidedaDozavorMain>(sim.platform);
      main->FormCreate();
      EXPECT_TRUE(main->CreateDone);
    } else {
      Create();
      // The close arrives while the rotation's store waits, and the store still completes.
      sim.desktop.PostMessageA(main->Handle(), MainMessages::Rotation, 3, 0);
      sim.desktop.PostMessageA(main->Handle(), MainMessages::Close, 0, 0);
      sim.loop.RunPending();
      EXPECT_EQ(tablet.Memory().Page(TVirtualTabletMemory::kPrimary)[6], 3);
    }
    // In both cases the release is only scheduled, and the link survives until kDeferredReleaseMs
    // have passed.
    EXPECT_TRUE(main->ReleasePending());
    EXPECT_TRUE(main->UsbComm);
    sim.loop.AdvanceBy(TVidedaDozavorMain::kDeferredReleaseMs);
    EXPECT_FALSE(main->ReleasePending());
    EXPECT_FALSE(main->UsbComm || main->MyRegistry);
    // No map index was chosen, so the default 0 is stored.
    EXPECT_EQ(Stored("ScreenMapIndex"), 0u);
    EXPECT_TRUE(QuitRequested());
    main.reset();
  }
}

TEST_F(MainWindow, PanelRunsTheTabletInMode1AndPutsTheSavedModeBack) {
  registry.SetValue(kRoot, kKey, "OnlyMouseMode", uint32_t{1});
  registry.SetValue(kRoot, kKey, "ScreenMapIndex", uint32_t{2});
  Create();
  main->MenuShowClick();
  EXPECT_TRUE(main->Visible());
  // Showing the panel saves the current mode, 2 from the stored normal mouse mode, and switches
  // the tablet to 1.
  EXPECT_EQ(main->SavedMode, 2);
  // Centred on the second 1920 by 1080 monitor, which puts the left edge at 1920 + 557 = 2477 and
  // the top at 291.
  EXPECT_EQ(main->Bounds(), (TRect{1920 + (1920 - 805) / 2, (1080 - 498) / 2, 805, 498}));
  EXPECT_EQ(main->ScreenMapping.Items().size(), 3u);
  EXPECT_EQ(main->ScreenMapping.ItemIndex(), 2);
  EXPECT_TRUE(main->ScreenMapping.Enabled());
  EXPECT_TRUE(main->chkOnlyMouse.Checked());
  main->Hide();
  EXPECT_EQ(SentModes(), (std::vector<uint8_t>{1, 2}));
  EXPECT_TRUE(Sent(5));

  // With a single monitor, the mapping choice is disabled the next time the panel shows.
  sim.desktop.SetMonitors(layouts::kOne);
  sim.loop.RunPending();
  main->MenuShowClick();
  EXPECT_FALSE(main->ScreenMapping.Enabled());
}

TEST_F(MainWindow, HandwritingTakesMode1AndGivesTheSavedModeBack) {
  registry.SetValue(kRoot, kKey, "OnlyMouseMode", uint32_t{1});
  Create();
  main->SetHandWritingActive(true);
  EXPECT_TRUE(main->HandWritingActive);
  main->SetHandWritingActive(false);
  // Handwriting takes mode 1 while active, and the saved 2 comes back when it stops.
  EXPECT_EQ(SentModes(), (std::vector<uint8_t>{1, 2}));
}

TEST_F(MainWindow, TrayTickRetriesUntilTheIconIsAccepted) {
  Create();
  int attempts = 0;
  // Counts each change that leaves the icon enabled and refuses the first two, forcing two
  // retries.
  main->RzTrayIcon.SetObserver([&](TTrayIcon::TChangeKind kind) {
    if (kind != TTrayIcon::TChangeKind::Enabled || !main->RzTrayIcon.Enabled()) return;
    if (++attempts < 3) main->RzTrayIcon.ShellRefused();
  });
  // The creation's paced commands took virtual time: the first tick is near.
  EXPECT_EQ(attempts, 0);
  for (int expected : {1, 2, 3}) {
    // Each tray tick makes one more attempt.
    sim.loop.AdvanceBy(TVidedaDozavorMain::kTrayTickMs);
    EXPECT_EQ(attempts, expected);
  }
  EXPECT_TRUE(main->RzTrayIcon.Enabled());
  // Once the icon is accepted, 20 s pass with no further attempt, and the tick timer is off.
  sim.loop.AdvanceBy(20000);
  EXPECT_EQ(attempts, 3);
  EXPECT_FALSE(main->tmrTrayIcon.Enabled());
}

TEST_F(MainWindow, TrayMenuAndClicks) {
  Create();
  main->RzTrayIcon.SetEnabled(true);
  EXPECT_TRUE(main->MenuShow.Default());
  main->RzTrayIcon.DoubleClick();
  EXPECT_TRUE(main->Visible());

  sim.shell.SetBoxAnswer(Shell::BoxResult::Cancel);
  // Stopping the service first hides the window, then asks once with a warning OK/Cancel box;
  // Cancel keeps the link and requests no quit.
  main->MenuStopservice.Click();
  EXPECT_FALSE(main->Visible());
  ASSERT_EQ(sim.shell.Boxes().size(), 1u);
  const SimShell::TBox box = sim.shell.Boxes()[0];
  EXPECT_EQ(box.caption, "注意");
  EXPECT_EQ(box.text, "退出该程序可能造成压感笔某些功能无法正常工作，是否继续退出？");
  EXPECT_EQ(box.buttons, Shell::BoxButtons::OkCancel);
  EXPECT_EQ(box.icon, Shell::BoxIcon::Warning);
  EXPECT_FALSE(QuitRequested());
  EXPECT_TRUE(main->UsbComm);

  sim.shell.SetBoxAnswer(Shell::BoxResult::Ok);
  // OK ends the loop.
  main->MenuStopservice.Click();
  EXPECT_TRUE(QuitRequested());
}

TEST_F(MainWindow, CloseButtonCross) {
  Create();
  for (bool hot : {false, true}) {
    TCanvas canvas;
    // A 38 by 38 face draws a cross of two 4-pixel lines inset 10 pixels from each edge, running
    // from 10 to 38 − 10 = 28; only the colour depends on the hot state.
    main->CloseBtnDrawFace(canvas, 38, 38, hot, false);
    ASSERT_EQ(canvas.Commands().size(), 2u);
    const TDrawCommand& a = canvas.Commands()[0];
    const TDrawCommand& b = canvas.Commands()[1];
    EXPECT_EQ(a.Points, (std::vector<TPoint>{{10, 10}, {28, 28}}));
    EXPECT_EQ(b.Points, (std::vector<TPoint>{{10, 28}, {28, 10}}));
    EXPECT_EQ(a.PenWidth, 4);
    EXPECT_EQ(a.Color, hot ? kClWhite : TColor{6313443});
  }
}

TEST_F(MainWindow, DraggingThePanelBackground) {
  Create();
  std::vector<TChange> changes;
  main->SetObserver([&](TChange c) { changes.push_back(c); });
  // The right press is ignored, so only the left press asks for a move, once.
  main->pnlMain.MouseDown(TMouseButton::Right, 5, 5);
  main->pnlMain.MouseDown(TMouseButton::Left, 5, 5);
  EXPECT_EQ(std::count(changes.begin(), changes.end(), TChange::RequestMove), 1);
  main->SetObserver(nullptr);
}

// Start-up tests reuse the window fixture's temporary folders.
class Startup : public MainWindow {};

TEST_F(Startup, CreatesTheWindowsHiddenInOrder) {
  // Version 5 skips the handwriting form; the others are created in the same order with the main
  // window last, all hidden.
  for (uint32_t major : {10u, 5u}) {
    SCOPED_TRACE(major);
    sim.system.SetMajorVersion(major);
    TApplication app(sim.platform);
    ASSERT_TRUE(app.Start());
    std::vector<std::string> names;
    for (TForm* f : app.Forms()) {
      names.push_back(f->Name());
      EXPECT_FALSE(f->Visible());
    }
    std::vector<std::string> expected{"FormSideBar", "SetKeysR703", "SetKeysR701", "SetRotate"};
    if (major > 5) expected.push_back("FormWrite");
    expected.push_back("VidedaDozavorMain");
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(app.MainWindow->CreateDone);
  }
}

TEST_F(Startup, ASecondStartOpensThePanelOfTheFirstAndEnds) {
  // Both locks share one session, so the second sees the first as running.
  auto session = std::make_shared<SimSingleInstance::TSession>();
  SimSingleInstance firstLock(session), secondLock(session);
  TPlatform first = sim.platform, second = sim.platform;
  first.singleInstance = &firstLock;
  second.singleInstance = &secondLock;
  TApplication running(first);
  ASSERT_TRUE(running.Start());
  TApplication again(second);
  // The second start fails without creating forms, and its request shows the first's window once
  // the loop runs.
  EXPECT_FALSE(again.Start());
  EXPECT_TRUE(again.Forms().empty());
  sim.loop.RunPending();
  EXPECT_TRUE(running.MainWindow->Visible());

  sim.loop.Post([&] { running.MainWindow->MenuStopservice.Click(); });
  // The posted click runs inside Run; after the loop ends, the release stores the registry and
  // drops it.
  running.Run();  // "Stop service" confirmed: the loop ends, then the release
  EXPECT_FALSE(running.MainWindow->MyRegistry);
  EXPECT_EQ(Stored("ScreenMapIndex"), 0u);
}

}  // namespace
}  // namespace vd
