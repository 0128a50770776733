#pragma once
// A scripted recogniser for tests: the text for a set of strokes comes from
// the test's script, and the result arrives through a call posted to the
// loop, so a test decides when recognition finishes (RunPending). As a real
// background recogniser does, a context drops a result once a later request
// or a stop has superseded it, and delivers nothing after it is destroyed.

#include <functional>
#include <memory>
#include <string>

#include "platform/EventLoop.h"
#include "platform/Ink.h"

namespace vd {

class SimInkRecognizer final : public InkRecognizer {
 public:
  using TScript = std::function<std::string(const TInkStrokes&)>;

  SimInkRecognizer(EventLoop& loop, std::string name, TScript script);

  std::string Name() const override { return name_; }
  // Null while broken.
  std::unique_ptr<InkRecognizerContext> CreateRecognizerContext() override;

  // Contexts cannot be made, as with a model that failed to load.
  void SetBroken(bool broken) { broken_ = broken; }
  // Recognitions started over all contexts, and the strokes of the last one.
  int Started() const { return started_; }
  const TInkStrokes& LastStrokes() const { return lastStrokes_; }

 private:
  class TContext;

  EventLoop& loop_;
  std::string name_;
  TScript script_;
  bool broken_ = false;
  int started_ = 0;
  TInkStrokes lastStrokes_;
};

}  // namespace vd
