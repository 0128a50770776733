// The main window's side of handwriting input: it wires the side bar at
// creation, places it on the mapped area, shows it from the tray tick, and
// keeps it inert while the control panel is shown.

#include "app/Main.h"

namespace vd {

void TVidedaDozavorMain::ConnectSideBar() {
  TFormSideBar* sideBar = windows_.SideBar;
  if (sideBar == nullptr) return;
  sideBar->HandWritingEnabled = chkHandWritingRecognizer.Checked();
  sideBar->OnWritingChange = TEvent<bool>::Of<&TVidedaDozavorMain::SetHandWritingActive>(this);
}

void TVidedaDozavorMain::SideBarWorkArea() {
  if (oldSystem_ || windows_.SideBar == nullptr || !Moniter) return;
  const TScreenRect area = Moniter->GetMapArea();
  windows_.SideBar->SetWorkArea(area.Left, area.Top, area.Width, area.Height);
}

void TVidedaDozavorMain::SideBarTrayTick() {
  TFormSideBar* sideBar = windows_.SideBar;
  // Without ink the strip could open nothing: it stays away.
  if (sideBar != nullptr && sideBar->HandWritingEnabled && !sideBar->HandWritingUnavailable) sideBar->Show();
}

void TVidedaDozavorMain::SideBarPanelShown() {
  TFormSideBar* sideBar = windows_.SideBar;
  if (sideBar == nullptr) return;
  if (sideBar->HandWritingUnavailable) {
    chkHandWritingRecognizer.Hide();
    chkHandWritingRecognizer.SetChecked(false);
  }
  sideBar->HandWritingEnabled = false;
  sideBar->Hide();
}

void TVidedaDozavorMain::SideBarPanelHidden() {
  if (windows_.SideBar != nullptr) windows_.SideBar->HandWritingEnabled = chkHandWritingRecognizer.Checked();
}

}  // namespace vd
