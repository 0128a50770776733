// The handwriting window's ink: strokes to background recognition to the
// pending text, and the pending text typed into the focused application.

#include "core/Unicode.h"
#include "handwriting/FormWrite.h"
#include "platform/Input.h"

namespace vd {

void TFormWrite::SendUnicodeText(const std::string& text) {
  if (platform_.input == nullptr) return;
  for (const char16_t unit : Utf8ToUtf16(text)) {
    platform_.input->SendUnicodeUnit(unit, false);
    platform_.input->SendUnicodeUnit(unit, true);
  }
}

void TFormWrite::SetPending(const std::string& text) {
  pendingText_ = text;
  lblResult.SetCaption(text);
}

void TFormWrite::Connect(InkRecognizerContext* context) {
  if (context_ != nullptr) context_->OnRecognition = nullptr;
  context_ = context;
  if (context_ != nullptr) {
    context_->OnRecognition = [this](const std::string& text) { InkRecognizerContextRecognition(text); };
  }
}

void TFormWrite::Rerecognize() {
  if (context_ == nullptr || !collector_) return;
  context_->StopBackgroundRecognition();
  context_->SetStrokes(collector_->Strokes());
  context_->BackgroundRecognize();
}

void TFormWrite::ClearInk() {
  // A recognition still running is of strokes that are gone: its text must
  // not come back later and be typed a second time.
  if (context_ != nullptr) context_->StopBackgroundRecognition();
  if (collector_) collector_->DeleteStrokes();
  SetPending({});
  pnlWrite.Invalidate();
}

void TFormWrite::SendPending() {
  BtnEraser.SetEnabled(false);
  if (pendingText_.empty()) return;
  SendUnicodeText(pendingText_);
  ClearInk();
  lblResult.Invalidate();
}

void TFormWrite::InkCollectorStroke() {
  CollapseDigitPad();
  Rerecognize();
  BtnEraser.SetEnabled(true);
}

void TFormWrite::InkRecognizerContextRecognition(const std::string& text) { SetPending(text); }

void TFormWrite::btnClearMouseDown() { ClearInk(); }

void TFormWrite::BtnEraserClick() {
  if (!collector_ || collector_->Strokes().empty()) return;
  collector_->DeleteStroke(collector_->Strokes().size() - 1);
  pnlWrite.Invalidate();
  if (!collector_->Strokes().empty()) {
    Rerecognize();
    return;
  }
  ClearInk();
  BtnEraser.SetEnabled(false);
}

void TFormWrite::chkEnglishClick() {
  Connect(chkEnglish.Checked() ? englishContext_.get() : chineseContext_.get());
  if (collector_ && !collector_->Strokes().empty() && context_ != nullptr) {
    context_->SetStrokes(collector_->Strokes());
    context_->BackgroundRecognize();
  }
}

}  // namespace vd
