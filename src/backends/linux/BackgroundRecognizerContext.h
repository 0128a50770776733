#pragma once
// A recogniser context that recognises on a worker thread of its own and
// delivers the text on the main thread through the event loop. Only the
// newest request counts: a request replaces one the worker has not begun,
// and a result whose request was superseded (by a later request or a stop)
// is dropped on the main thread, so an older result never follows a newer
// request. Once the context is destroyed nothing more is delivered.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/EventLoop.h"
#include "platform/Ink.h"

namespace vd {

class TBackgroundRecognizerContext final : public InkRecognizerContext {
 public:
  // Runs on the worker; must be safe to call from it while the caller lives.
  using TRecognize = std::function<std::string(const TInkStrokes&)>;

  TBackgroundRecognizerContext(EventLoop& loop, TRecognize recognize);
  // Waits for a recognition under way to end.
  ~TBackgroundRecognizerContext() override;
  TBackgroundRecognizerContext(const TBackgroundRecognizerContext&) = delete;
  TBackgroundRecognizerContext& operator=(const TBackgroundRecognizerContext&) = delete;

  void SetStrokes(const TInkStrokes& strokes) override { strokes_ = strokes; }
  void BackgroundRecognize() override;
  void StopBackgroundRecognition() override;

 private:
  struct TJob {
    uint64_t request;
    TInkStrokes strokes;
  };
  // What a posted result needs: the context while it lives (main thread
  // only) and the newest request.
  struct TLink {
    TBackgroundRecognizerContext* context;
    std::atomic<uint64_t> request{0};
  };

  void Work();
  void Deliver(const std::string& text);

  EventLoop& loop_;
  TRecognize recognize_;
  TInkStrokes strokes_;
  std::shared_ptr<TLink> link_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<TJob> next_;
  bool quit_ = false;
  std::thread worker_;
};

}  // namespace vd
