/*
 * A context runs the owner's script on its strokes at once and posts the text to the loop. The
 * posted call delivers only if the context still exists and its generation still equals the
 * request's number.
 */
#include "backends/sim/SimInkRecognizer.h"

#include <cstdint>
#include <utility>

namespace vd {

class SimInkRecognizer::TContext final : public InkRecognizerContext {
 public:
  // alive_ owns a pointer to this context. Posted calls keep only a weak_ptr, which expires when
  // the context is destroyed.
  explicit TContext(SimInkRecognizer& owner) : owner_(owner), alive_(std::make_shared<TContext*>(this)) {}

  void SetStrokes(const TInkStrokes& strokes) override { strokes_ = strokes; }

  void BackgroundRecognize() override {
    // Each request takes a new number. For example, two requests before the loop runs post 1 and
    // 2, and only 2 is delivered.
    const uint64_t request = ++generation_;
    ++owner_.started_;
    owner_.lastStrokes_ = strokes_;
    // The script runs at once on the calling thread; only delivery waits for the loop.
    std::string text = owner_.script_(strokes_);
    std::weak_ptr<TContext*> alive = alive_;
    owner_.loop_.Post([alive, request, text = std::move(text)] {
      const std::shared_ptr<TContext*> self = alive.lock();
      if (!self || (*self)->generation_ != request || !(*self)->OnRecognition) return;
      (*self)->OnRecognition(text);
    });
  }

  // Bumping the number makes every result already posted mismatch, so none is delivered.
  void StopBackgroundRecognition() override { ++generation_; }

 private:
  SimInkRecognizer& owner_;
  TInkStrokes strokes_;
  uint64_t generation_ = 0;
  // Posted results hold it weakly: none is delivered once the context is gone.
  std::shared_ptr<TContext*> alive_;
};

SimInkRecognizer::SimInkRecognizer(EventLoop& loop, std::string name, TScript script)
    : loop_(loop), name_(std::move(name)), script_(std::move(script)) {}

std::unique_ptr<InkRecognizerContext> SimInkRecognizer::CreateRecognizerContext() {
  if (broken_) return nullptr;
  return std::make_unique<TContext>(*this);
}

}  // namespace vd
