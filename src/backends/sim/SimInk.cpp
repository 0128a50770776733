/*
 * Each collector registers itself with its SimInk for its lifetime, so CollectorOn can find the
 * newest living one on a surface. Test pointer calls become ink points stamped with a pressure and
 * the tick count.
 */
#include "backends/sim/SimInk.h"

#include <algorithm>
#include <utility>

namespace vd {

SimInkCollector::SimInkCollector(SimInk& ink, TControl& surface) : TStrokeCollector(surface), ink_(ink) {
  ink_.collectors_.push_back(this);
}

// Unregisters, so CollectorOn never returns a destroyed collector.
SimInkCollector::~SimInkCollector() { std::erase(ink_.collectors_, this); }

TInkPoint SimInkCollector::PointAt(int x, int y, std::optional<uint16_t> pressure) const {
  // A missing pressure takes LivePressure, or 0 when no LivePressure is set. A given pressure is
  // kept.
  if (!pressure) pressure = ink_.LivePressure ? ink_.LivePressure() : 0;
  return TInkPoint{x, y, *pressure, ink_.clock_.GetTickCount()};
}

bool SimInkCollector::Down(int x, int y, std::optional<uint16_t> pressure) {
  return PenDown(PointAt(x, y, pressure));
}

void SimInkCollector::Move(int x, int y, std::optional<uint16_t> pressure) {
  // Moves pass on only while CollectingInk holds.
  if (CollectingInk()) PenMove(PointAt(x, y, pressure));
}

std::unique_ptr<InkCollector> SimInk::CreateCollector(TControl& surface) {
  if (!available_) return nullptr;
  return std::make_unique<SimInkCollector>(*this, surface);
}

InkRecognizer* SimInk::Recognizer(size_t index) {
  return index < recognizers_.size() ? recognizers_[index].get() : nullptr;
}

void SimInk::AddRecognizer(std::unique_ptr<InkRecognizer> recognizer) {
  recognizers_.push_back(std::move(recognizer));
}

SimInkCollector* SimInk::CollectorOn(const TControl& surface) const {
  // Searches from the back, so the most recently constructed collector on the surface wins.
  const auto it = std::find_if(collectors_.rbegin(), collectors_.rend(),
                               [&](const SimInkCollector* c) { return &c->Surface() == &surface; });
  return it == collectors_.rend() ? nullptr : *it;
}

}  // namespace vd
