/*
 * Tests that a background recognizer context runs its recognition function on a worker thread and
 * delivers results to the simulated event loop's main thread. Each test's `record` callback checks
 * the thread and collects the texts. A newer request supersedes older ones, a stopped request
 * gives nothing, and a result for a destroyed context is dropped. The last test drives the Zinnia
 * recognizer on generated Chinese ink.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "HanziStrokes.h"
#include "backends/linux/BackgroundRecognizerContext.h"
#include "backends/linux/ZinniaRecognizer.h"
#include "backends/sim/SimEventLoop.h"

namespace vd {
namespace {

// The fake recognizers look only at the number of strokes, so every stroke is the same single
// point.
TInkStrokes StrokesOf(size_t count) { return TInkStrokes(count, TInkStroke{{0, 0, 0, 0}}); }

class BackgroundRecognizerThreads : public ::testing::Test {
 protected:
  SimClock clock;
  SimEventLoop loop{clock};
  std::vector<std::string> results;
  // Fails the test if a result is delivered anywhere but the loop's main thread.
  std::function<void(const std::string&)> record = [this](const std::string& text) {
    EXPECT_TRUE(loop.IsMainThread());
    results.push_back(text);
  };
};

// The one-stroke request blocks on the semaphore while requests 2 and 3 arrive. Once it is
// released, only "3" is delivered, so neither the superseded "1" nor the replaced "2" reaches
// OnRecognition.
TEST_F(BackgroundRecognizerThreads, OnlyTheNewestRequestsResultArrives) {
  std::atomic<bool> firstStarted{false};
  std::binary_semaphore releaseFirst{0};
  // The text is the number of strokes; the one-stroke recognition waits to be let go.
  TBackgroundRecognizerContext context(loop, [&](const TInkStrokes& strokes) {
    if (strokes.size() == 1) {
      firstStarted = true;
      releaseFirst.acquire();
    }
    return std::to_string(strokes.size());
  });
  context.OnRecognition = record;
  context.SetStrokes(StrokesOf(1));
  context.BackgroundRecognize();
  while (!firstStarted) std::this_thread::yield();
  context.SetStrokes(StrokesOf(2));
  context.BackgroundRecognize();  // while the first is still being recognised
  context.SetStrokes(StrokesOf(3));
  context.BackgroundRecognize();  // replaces the second before it began
  releaseFirst.release();
  ASSERT_TRUE(loop.WaitForPosted(1));
  EXPECT_EQ(results, std::vector<std::string>{"3"});

  context.SetStrokes(StrokesOf(4));
  context.BackgroundRecognize();
  // Stopping cancels the four-stroke request, so a later "4" would show that it still arrived.
  context.StopBackgroundRecognition();
  context.SetStrokes(StrokesOf(5));
  context.BackgroundRecognize();
  ASSERT_TRUE(loop.WaitForPosted(1));
  EXPECT_EQ(results.back(), "5");
  EXPECT_EQ(std::count(results.begin(), results.end(), "4"), 0);
}

TEST_F(BackgroundRecognizerThreads, AResultPostedForAContextThatIsGoneIsDropped) {
  std::atomic<bool> started{false};
  std::binary_semaphore release{0};
  {
    TBackgroundRecognizerContext context(loop, [&](const TInkStrokes&) {
      started = true;
      release.acquire();
      return std::string("late");
    });
    context.OnRecognition = record;
    context.SetStrokes(StrokesOf(1));
    context.BackgroundRecognize();
    while (!started) std::this_thread::yield();
    release.release();
  }  // waits for the worker, which has posted its result by then
  // The worker's posted call still runs, but with its context gone it adds nothing to results.
  EXPECT_EQ(loop.RunPending(), 1u);
  EXPECT_TRUE(results.empty());
}

TEST_F(BackgroundRecognizerThreads, ZinniaRecognisesAWrittenLineOnItsWorker) {
  ZinniaRecognizer zinnia(loop);
  std::unique_ptr<InkRecognizerContext> context = zinnia.CreateRecognizerContext();
  ASSERT_NE(context, nullptr);
  context->OnRecognition = record;
  // Writes three glyphs side by side in 120-pixel boxes 30 pixels apart, which are expected to
  // come back as one string.
  context->SetStrokes(hanzi::Line({"十", "口", "中"}));
  context->BackgroundRecognize();
  ASSERT_TRUE(loop.WaitForPosted(1));
  EXPECT_EQ(results, std::vector<std::string>{"十口中"});
}

}  // namespace
}  // namespace vd
