/*
 * Runs recognitions on one worker thread, fed through a single-slot job guarded by the mutex, and
 * posts each result back through the event loop. A shared TLink, which the posted calls also hold,
 * carries the request counter and the context pointer. A result is therefore delivered only if its
 * request is still the newest and the context still exists.
 */
#include "backends/linux/BackgroundRecognizerContext.h"

#include <utility>

namespace vd {

TBackgroundRecognizerContext::TBackgroundRecognizerContext(EventLoop& loop, TRecognize recognize)
    : loop_(loop),
      recognize_(std::move(recognize)),
      link_(std::make_shared<TLink>(this)),
      worker_([this] { Work(); }) {}

TBackgroundRecognizerContext::~TBackgroundRecognizerContext() {
  // Cleared first, so results already queued on the loop find no context once it is gone.
  link_->context = nullptr;
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    next_.reset();
  }
  wake_.notify_one();
  worker_.join();
}

void TBackgroundRecognizerContext::BackgroundRecognize() {
  const uint64_t request = ++link_->request;
  {
    std::lock_guard lock(mutex_);
    next_ = TJob{request, strokes_};
  }
  wake_.notify_one();
}

void TBackgroundRecognizerContext::StopBackgroundRecognition() {
  ++link_->request;
  std::lock_guard lock(mutex_);
  next_.reset();
}

void TBackgroundRecognizerContext::Work() {
  for (;;) {
    TJob job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return quit_ || next_; });
      if (quit_) return;
      job = std::move(*next_);
      next_.reset();
    }
    // Runs outside the lock, so a new request can replace next_ while this one is being
    // recognised.
    std::string text = recognize_(job.strokes);
    // Superseded already: spare the main thread the call.
    if (link_->request != job.request) continue;
    loop_.Post([link = link_, request = job.request, text = std::move(text)] {
      if (link->context != nullptr && link->request == request) link->context->Deliver(text);
    });
  }
}

void TBackgroundRecognizerContext::Deliver(const std::string& text) {
  if (OnRecognition) OnRecognition(text);
}

}  // namespace vd
