#pragma once
// The side bar: a 10 x 100 orange strip, on top, at the left edge of the
// mapped screen area, the doorway to handwriting input. While the pen
// reports, the strip shows itself and is armed; the cursor moving onto an
// armed strip hides it and opens the handwriting window 300 ms later; while
// that window is open, every pen position goes to it.
//
// ShowAtPen runs on the thread that delivers pen reports. It allocates
// nothing and wakes the main thread only when the strip must be shown or
// armed: one hand-over at most is pending, and later reports coalesce into
// it. While armed, the reports only leave their time; tmrHide reads it and
// re-arms itself, so the strip disarms 1500 ms after the last report.
// Everything else runs on the main thread.

#include <atomic>
#include <cstdint>

#include "device/JvHidEvents.h"
#include "platform/Platform.h"
#include "platform/Timer.h"
#include "widgets/Form.h"

namespace vd {

class Clock;
class Desktop;
class TFormWrite;

class TFormSideBar : public TForm {
 public:
  static constexpr int kWidth = 10;
  static constexpr int kHeight = 100;
  static constexpr TColor kColor = 39423;  // orange
  static constexpr uint8_t kAlpha = 180;
  static constexpr uint32_t kHideMs = 1500;
  static constexpr uint32_t kShowWriteFormMs = 300;

  // Uses the platform's loop, clock and desktop; the loop must be there.
  explicit TFormSideBar(const TPlatform& platform);

  void FormCreate();
  // The handwriting window it opens and feeds; none on older systems.
  void SetWriteForm(TFormWrite* form) { writeForm_ = form; }
  TFormWrite* WriteForm() const { return writeForm_; }

  // The pen's position in absolute mouse units 0..65535, once per report.
  // Any one thread (the one that delivers reports).
  void ShowAtPen(int32_t x, int32_t y);

  // Main thread.
  void SetWorkArea(int32_t left, int32_t top, int32_t width, int32_t height);
  void SetWriting(bool writing);
  void FormMouseMove(int x, int y);
  void FormShow();
  void FormHide();
  void FormPaint(TCanvas& canvas);
  void tmrHideTimer();
  void tmrShowWriteFormTimer();

  // Told when writing starts (true) and ends (false).
  TEvent<bool> OnWritingChange;
  // The control panel's handwriting switch: the strip may act.
  std::atomic<bool> HandWritingEnabled{false};
  // The handwriting window could not set up its ink.
  std::atomic<bool> HandWritingUnavailable{false};

  bool Shown() const { return shown_; }
  bool Writing() const { return writing_; }
  bool Armed() const { return armed_; }

  TTimer tmrHide;
  TTimer tmrShowWriteForm;

 private:
  // Main thread: what the reports asked for since the last hand-over.
  void PenHandOver();
  // Top of the strip centred on the area.
  int CentredTop() const { return areaTop_ + (areaHeight_ - Height()) / 2; }

  EventLoop& loop_;
  Clock* clock_;
  Desktop* desktop_;
  TFormWrite* writeForm_ = nullptr;
  // Read by ShowAtPen on the reports' thread, written on the main thread.
  std::atomic<bool> shown_{false};
  std::atomic<bool> writing_{false};
  std::atomic<bool> armed_{false};
  std::atomic<bool> opening_{false};  // tmrShowWriteForm runs
  std::atomic<bool> handOverPending_{false};
  std::atomic<uint32_t> lastPenTick_{0};
  int32_t areaTop_ = 0, areaLeft_ = 0, areaHeight_ = 0, areaWidth_ = 0;
  bool recentre_ = true;
};

}  // namespace vd
