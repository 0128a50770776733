/*
 * Runs the program once per session and owns its windows. Start takes the single-instance lock;
 * when another instance holds it, Start asks the running main window to show itself and returns
 * false with nothing created. Otherwise it builds the side bar first, which ends the loop when
 * closed. It then builds the key windows only when there is an input port, the rotation window,
 * and the handwriting window only above major version 5. The main window comes last and gets
 * pointers to all the others. Run drives the loop and then releases the main window's resources.
 */
#include "app/Application.h"

#include "platform/Desktop.h"
#include "platform/SingleInstance.h"
#include "platform/System.h"

namespace vd {

TApplication::TApplication(const TPlatform& platform) : platform_(platform) {}

// The main window goes first: it frees the workers that the others' views may show.
TApplication::~TApplication() {
  MainWindow.reset();
  FormWrite.reset();
  SetRotate.reset();
  SetKeysR701.reset();
  SetKeysR703.reset();
  SideBar.reset();
}

bool TApplication::Start() {
  // A lock that cannot be taken for another reason counts as being first.
  if (platform_.singleInstance != nullptr && !platform_.singleInstance->Acquire(kMutexName)) {
    if (platform_.desktop != nullptr) {
      const WindowHandle running =
          platform_.desktop->FindWindowA(pen::kMainWindowClass, pen::kMainWindowText);
      // When no running window is found (0), the second start still ends quietly.
      if (running != 0) platform_.desktop->PostMessageA(running, MainMessages::Show, 0, 0);
    }
    return false;
  }
  EventLoop& loop = *platform_.loop;
  SideBar = std::make_unique<TFormSideBar>(platform_);
  SideBar->FormCreate();
  // The first window is the toolkit's main form: closing it ends the loop.
  SideBar->OnClose = [&loop](TForm::TCloseAction&) { loop.Quit(); };
  if (platform_.input != nullptr) {
    SetKeysR703 = std::make_unique<TSetKeys>(loop, *platform_.input, SetKeysR703Model(), platform_.desktop);
    SetKeysR701 = std::make_unique<TSetKeys>(loop, *platform_.input, SetKeysR701Model(), platform_.desktop);
  }
  SetRotate = std::make_unique<TSetRotate>(loop, platform_.desktop);
  if (platform_.system != nullptr && platform_.system->MajorVersion() > 5) {
    FormWrite = std::make_unique<TFormWrite>(platform_, SideBar.get());
    FormWrite->FormCreate();
    SideBar->SetWriteForm(FormWrite.get());
  }
  // Created last so every pointer in TProgramWindows is already set; windows that were not created
  // are passed as null.
  MainWindow = std::make_unique<TVidedaDozavorMain>(
      platform_,
      TProgramWindows{SideBar.get(), SetKeysR703.get(), SetKeysR701.get(), SetRotate.get(), FormWrite.get()});
  MainWindow->FormCreate();
  return true;
}

void TApplication::Run() {
  platform_.loop->Run();
  // The main window's destructor calls ReleaseAll again, so that call must tolerate running twice.
  if (MainWindow) MainWindow->ReleaseAll();
}

std::vector<TForm*> TApplication::Forms() const {
  std::vector<TForm*> forms;
  for (TForm* f : std::initializer_list<TForm*>{SideBar.get(), SetKeysR703.get(), SetKeysR701.get(),
                                                SetRotate.get(), FormWrite.get(), MainWindow.get()}) {
    // Windows that were not created are left out, so the list's length depends on the ports and
    // the system version.
    if (f != nullptr) forms.push_back(f);
  }
  return forms;
}

}  // namespace vd
