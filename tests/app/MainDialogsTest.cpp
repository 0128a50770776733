#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "app/Application.h"
#include "app/MainFixture.h"
#include "core/FileStore.h"
#include "support/TempFolder.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The program's windows on the sim platform, a tablet attached, its files in
// a fresh program folder. The panel is open, as it is when a user clicks one
// of its buttons.
class MainDialogs : public MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    fs::create_directories(folder.Path("prog"));
    sim.system.SetFolders(folder.Path("prog"), folder.Path("user"));
    sim.platform.memory = &tablet.Memory();
  }
  void Start(const char16_t* product, uint16_t firmware = 0x1806) {
    tablet.SetString(2, product);
    tablet.SetVersionNumber(firmware);
    app = std::make_unique<TApplication>(sim.platform);
    ASSERT_TRUE(app->Start());
    main = app->MainWindow.get();
    sim.loop.RunPending();
    main->MenuShowClick();
  }
  // Runs what a user does in the modal window, from inside its modal run.
  void WhileOpen(std::function<void()> steps) { sim.loop.Post(std::move(steps)); }
  void Click(TFlatButton& button) {
    button.MouseDown(TMouseButton::Left, 2, 2);
    button.MouseUp(TMouseButton::Left, 2, 2);
  }
  void Click(TCheckBox& box) {
    box.UserClick();
    box.MouseUp(TMouseButton::Left, 2, 2);
  }
  std::string KeyFile() const { return folder.Path("prog/R703Def.bin"); }
  ino_t Inode(const std::string& path) const {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  Bytes Table() const {
    const uint8_t* t = main->UsbComm->KeyDefinitionTable();
    return Bytes(t, t + kKeyTableBytes);
  }

  TTempFolder folder;
  std::unique_ptr<TApplication> app;
  TVidedaDozavorMain* main = nullptr;
};

TEST_F(MainDialogs, TheConnectedModelsKeyWindowSavesTheFileOnlyOnOk) {
  Start(u"Pen Tablet [R703]");
  TSetKeys& window = *app->SetKeysR703;
  const ino_t defaults = Inode(KeyFile());
  ASSERT_NE(defaults, 0u);

  // Opened and closed without a change: Cancel, and the file stays as it is.
  bool panelHidden = false;
  WhileOpen([&] {
    panelHidden = !main->Visible();
    EXPECT_EQ(main->OpenDialog, &window);
    EXPECT_EQ(window.KeyButtons[3]->Caption(), "Tab");
    Click(window.CloseBtn);
  });
  Click(main->btnSetKeys);
  EXPECT_TRUE(panelHidden);
  EXPECT_TRUE(main->Visible());
  EXPECT_EQ(main->OpenDialog, nullptr);
  EXPECT_EQ(Inode(KeyFile()), defaults);

  // Key 1 becomes Ctrl+S: committed into the table and saved.
  WhileOpen([&] {
    Click(window.chkShift);
    Click(window.chkCtrl);
    window.cbb1.UserEdit("s");
    Click(window.BtnUpdate);
    Click(window.CloseBtn);
  });
  Click(main->btnSetKeys);
  EXPECT_EQ(Table()[0], TKeyDefinition::kCtrl);
  EXPECT_EQ(Table()[1], 'S');
  EXPECT_EQ(ReadWholeFile(KeyFile()), Table());
  EXPECT_TRUE(main->Visible());
  EXPECT_FALSE(app->SetKeysR701->Visible());
}

TEST_F(MainDialogs, UnpluggingClosesTheKeyWindowWithoutACommit) {
  Start(u"Pen Tablet [R701]");
  TSetKeys& window = *app->SetKeysR701;
  const Bytes before = Table();
  const ino_t file = Inode(folder.Path("prog/R701Def.bin"));
  WhileOpen([&] {
    window.cbb1.UserEdit("q");
    Click(window.BtnUpdate);
    tablet.Unplug();
    sim.loop.RunPending();
    Click(window.CloseBtn);  // a click that was still on its way
  });
  Click(main->btnSetKeys);
  EXPECT_EQ(Table(), before);
  EXPECT_EQ(Inode(folder.Path("prog/R701Def.bin")), file);
  EXPECT_TRUE(main->Visible());
  EXPECT_EQ(main->pnlFound.Color(), TVidedaDozavorMain::kNotFoundColor);
  EXPECT_FALSE(main->btnSetKeys.Visible() || main->btnRotation.Visible());
}

TEST_F(MainDialogs, ShowWhileAWindowIsOpenBringsThatWindowForward) {
  Start(u"Pen Tablet [R701]");
  TSetKeys& window = *app->SetKeysR701;
  std::vector<TChange> changes;
  WhileOpen([&] {
    window.SetObserver([&](TChange c) { changes.push_back(c); });
    sim.desktop.PostMessageA(main->Handle(), MainMessages::Show, 0, 0);
    sim.loop.RunPending();
    EXPECT_FALSE(main->Visible());
    window.SetObserver(nullptr);
    Click(window.CloseBtn);
  });
  Click(main->btnSetKeys);
  EXPECT_EQ(std::count(changes.begin(), changes.end(), TChange::RequestRaise), 1);
}

TEST_F(MainDialogs, TheRotationReachesTheTabletsMemoryAndTheLink) {
  Start(u"Pen Tablet [R701]");
  TSetRotate& window = *app->SetRotate;
  main->UsbComm->Rotation = 1;
  WhileOpen([&] {
    EXPECT_EQ(window.PowerOnRotateList.ItemIndex(), 1);
    window.PowerOnRotateList.UserSelect(3);
    Click(window.BtnPowerOnModeUpdate);
    // The window stays open while the main window stores the value.
    sim.loop.RunUntil(sim.clock.GetTickCount() + 3000);
    EXPECT_EQ(tablet.Memory().Page(TVirtualTabletMemory::kPrimary)[6], 3);
    EXPECT_TRUE(window.Visible());
    Click(window.CloseBtn);
  });
  Click(main->btnRotation);
  EXPECT_EQ(main->UsbComm->Rotation, 3);
  EXPECT_TRUE(main->Visible());
  EXPECT_EQ(main->OpenDialog, nullptr);
}

TEST_F(MainDialogs, TheWindowsTakeTheLanguagesTextsAtEachShowing) {
  const auto shipped = fs::read_symlink("/proc/self/exe").parent_path();
  for (const char* name : {"LanSetup.ini", "TabletLan.txt"})
    fs::copy_file(shipped / name, folder.Path("prog") + "/" + name);
  sim.system.SetDefaultLanguageId(1049);  // Russian
  Start(u"Pen Tablet [R703]");
  const TAllCaption& t = main->Language->AllCaption;
  ASSERT_EQ(main->CBLanguage.ItemIndex(), 6);
  WhileOpen([&] {
    EXPECT_EQ(app->SetKeysR703->lbl1.Caption(), t.KeyNumberText);
    EXPECT_EQ(app->SetKeysR703->BtnReset.Caption(), t.DefaultKeyText);
    Click(app->SetKeysR703->CloseBtn);
  });
  Click(main->btnSetKeys);
  WhileOpen([&] {
    EXPECT_EQ(app->SetRotate->pnlFormHead.Caption(), t.RotateDirectionText);
    EXPECT_EQ(app->SetRotate->lblRotateNotice2.Caption(), t.AutoRotateText);
    EXPECT_EQ(app->SetRotate->lblRotateResult.Caption(), t.CurrentAngleText + " 0");
    Click(app->SetRotate->CloseBtn);
  });
  Click(main->btnRotation);

  // A language picked in the panel is the windows' next time.
  main->CBLanguage.UserSelect(0);
  ASSERT_EQ(main->CBLanguage.ItemIndex(), 0);
  WhileOpen([&] {
    EXPECT_EQ(app->SetKeysR703->lbl1.Caption(), t.KeyNumberText);
    EXPECT_NE(t.KeyNumberText, "Номер клавиши");
    Click(app->SetKeysR703->CloseBtn);
  });
  Click(main->btnSetKeys);
}

TEST_F(MainDialogs, AnEndWhileAWindowIsOpenClosesItWithoutACommitAndNoPanel) {
  for (const bool stopService : {true, false}) {
    SCOPED_TRACE(stopService ? "Stop service" : "WM_CLOSE");
    Start(u"Pen Tablet [R703]");
    TSetKeys& window = *app->SetKeysR703;
    const Bytes before = Table();
    const auto steps = [&] {
      window.cbb1.UserEdit("q");
      Click(window.BtnUpdate);
      if (stopService) {
        main->MenuStopservice.Click();  // the sim shell answers OK
        return;
      }
      sim.desktop.PostMessageA(main->Handle(), MainMessages::Close, 0, 0);
      sim.loop.RunPending();
      EXPECT_FALSE(main->UsbComm);
      Click(window.CloseBtn);  // too late: the table is gone, nothing is written
    };
    sim.loop.Post([&] {
      WhileOpen(steps);
      Click(main->btnSetKeys);
      // WM_CLOSE closes the window first; "Stop service" only quits.
      EXPECT_EQ(window.ModalEndedByQuit(), stopService);
    });
    app->Run();  // ends: the quit left the modal run and reached this loop
    EXPECT_FALSE(main->Visible());
    EXPECT_EQ(main->OpenDialog, nullptr);
    EXPECT_FALSE(main->UsbComm);
    if (stopService) {
      EXPECT_EQ(ReadWholeFile(KeyFile()), before);
    }
    app.reset();
  }
}

}  // namespace
}  // namespace vd
