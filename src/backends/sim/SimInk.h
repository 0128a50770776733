#pragma once
// Ink for tests. A collector is bound to a control's model and driven by the
// test as the pointer would drive it (Down, Move, Up); points without a
// pressure of their own take the port's LivePressure, as the Qt collector's
// do, and every point takes the clock's tick count. Like the real collector
// it starts no stroke while disabled or on a button of the surface, and
// repaints the surface when ink goes away. Making collectors can be made to
// fail, as when no ink can be collected. The recognisers are those a test
// (or a recogniser's own sim) installs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Clock.h"
#include "platform/Ink.h"
#include "widgets/StrokeCollector.h"

namespace vd {

class SimInk;

class SimInkCollector final : public TStrokeCollector {
 public:
  SimInkCollector(SimInk& ink, TControl& surface);
  ~SimInkCollector() override;
  SimInkCollector(const SimInkCollector&) = delete;
  SimInkCollector& operator=(const SimInkCollector&) = delete;

  // The pointer's button down, a move and the button up, in surface pixels.
  // Down returns whether a stroke started.
  bool Down(int x, int y, std::optional<uint16_t> pressure = std::nullopt);
  void Move(int x, int y, std::optional<uint16_t> pressure = std::nullopt);
  void Up() { PenUp(); }

 private:
  TInkPoint PointAt(int x, int y, std::optional<uint16_t> pressure) const;
  void InkChanged() override { Surface().Invalidate(); }

  SimInk& ink_;
};

class SimInk final : public Ink {
 public:
  explicit SimInk(Clock& clock) : clock_(clock) {}

  // Null while collectors are unavailable.
  std::unique_ptr<InkCollector> CreateCollector(TControl& surface) override;
  size_t RecognizerCount() const override { return recognizers_.size(); }
  InkRecognizer* Recognizer(size_t index) override;

  void SetCollectorsAvailable(bool available) { available_ = available; }
  void AddRecognizer(std::unique_ptr<InkRecognizer> recognizer);
  // The newest collector still alive on surface; null when none is.
  SimInkCollector* CollectorOn(const TControl& surface) const;

 private:
  friend class SimInkCollector;

  Clock& clock_;
  bool available_ = true;
  std::vector<SimInkCollector*> collectors_;
  std::vector<std::unique_ptr<InkRecognizer>> recognizers_;
};

}  // namespace vd
