/*
 * Hooks the desktop's window events from Foreground through MinimizeEnd and turns a foreground
 * change into setting the shared flag. The hook is removed on destruction.
 */
#include "pen/HookSysEvent.h"

namespace vd {

TMyHook::TMyHook(Desktop& desktop, std::atomic<bool>& foregroundChanged)
    : desktop_(desktop), foregroundChanged_(foregroundChanged) {
  foregroundChanged_ = false;
  hook_ = desktop_.SetWinEventHook(WinEvents::Foreground, WinEvents::MinimizeEnd,
                                   [this](uint32_t event) { OnWinEvent(event); });
  lastForeground_ = desktop_.GetForegroundWindow();
}

TMyHook::~TMyHook() {
  if (hook_ != 0) desktop_.UnhookWinEvent(hook_);
}

void TMyHook::OnWinEvent(uint32_t event) {
  switch (event) {
    case WinEvents::CaptureStart: {
      // A press may reveal a foreground change that raised no event of its own.
      const WindowHandle foreground = desktop_.GetForegroundWindow();
      // The comparison is with the window seen at the last press or at construction, so a press in
      // the same window sets nothing.
      if (foreground != lastForeground_) foregroundChanged_ = true;
      lastForeground_ = foreground;
      break;
    }
    case WinEvents::Foreground:
    case WinEvents::MinimizeEnd:
      foregroundChanged_ = true;
      break;
    default:
      break;
  }
}

}  // namespace vd
