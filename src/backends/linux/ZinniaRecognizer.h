#pragma once
// The Chinese recogniser: Zinnia with a Simplified Chinese model. The ink is
// split into characters by their horizontal gaps (StrokeSegmentation.h) and
// each character is recognised on its own, so several characters written in
// a row come out as several characters. The model is loaded when the first
// context is made and shared by all of them; recognition runs on each
// context's worker thread.

#include <memory>
#include <mutex>
#include <string>

#include "platform/EventLoop.h"
#include "platform/Ink.h"

namespace vd {

class TZinniaModel;

class ZinniaRecognizer final : public InkRecognizer {
 public:
  // Debian's tegaki-zinnia-simplified-chinese.
  static constexpr char kSimplifiedChineseModel[] = "/usr/share/tegaki/models/zinnia/handwriting-zh_CN.model";
  static constexpr char kName[] = "中文 (简体) Zinnia";

  ZinniaRecognizer(EventLoop& loop, std::string modelPath = kSimplifiedChineseModel);
  ~ZinniaRecognizer() override;

  std::string Name() const override { return kName; }
  // Null when the model cannot be loaded.
  std::unique_ptr<InkRecognizerContext> CreateRecognizerContext() override;

  // The text for some strokes, recognised on the calling thread; empty when
  // the model cannot be loaded. Any thread.
  std::string Recognize(const TInkStrokes& strokes);

 private:
  // The model, loaded at the first call; null when it cannot be.
  std::shared_ptr<TZinniaModel> Load();

  EventLoop& loop_;
  std::string modelPath_;
  std::mutex mutex_;  // the model, loaded once
  std::shared_ptr<TZinniaModel> model_;
  bool loadFailed_ = false;
};

}  // namespace vd
