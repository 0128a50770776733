#pragma once
// The program from its start to its end: one instance per session (a second
// start asks the running one to open its panel and ends), the windows
// created hidden in their order, the message loop, and the shutdown.

#include <memory>
#include <vector>

#include "app/Main.h"
#include "platform/Platform.h"
#include "widgets/Form.h"

namespace vd {

class TApplication {
 public:
  static constexpr char kMutexName[] = "TabletDriver_BriskOtter";
  static constexpr char kTitle[] = "VidedaDozavor";

  // Uses the platform's single-instance lock, desktop, system and loop, and
  // hands the rest to the main window.
  explicit TApplication(const TPlatform& platform);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Takes the lock and creates every window, hidden. False when another
  // instance runs: it was asked to open its panel, and nothing was created.
  bool Start();
  // Runs the message loop until it is told to quit, then shuts the main
  // window down as its destruction would.
  void Run();

  // The windows in their order of creation; the handwriting window only from
  // major version 6 on.
  std::vector<TForm*> Forms() const;

  std::unique_ptr<TFormSideBar> SideBar;
  std::unique_ptr<TSetKeys> SetKeysR703;  // the key windows need the Input port
  std::unique_ptr<TSetKeys> SetKeysR701;
  std::unique_ptr<TSetRotate> SetRotate;
  std::unique_ptr<TFormWrite> FormWrite;
  std::unique_ptr<TVidedaDozavorMain> MainWindow;

 private:
  TPlatform platform_;
};

}  // namespace vd
