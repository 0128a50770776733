#pragma once
// What every ink collector does whatever the pointer comes from: it keeps the
// drawing attributes, the enabled switch, the stroke being drawn and the
// completed strokes with the attributes each was drawn with, and raises the
// stroke event. A back end feeds it the pointer on its surface and draws
// what the hooks announce. Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Ink.h"
#include "widgets/Control.h"

namespace vd {

// The drawn width in pixels of ink of the given width (0.01 mm at full
// pressure) at a pressure of 0..2048 on a screen of dpi dots per inch: in
// proportion to the pressure, never thinner than one pixel.
double InkWidthPixels(double inkWidth, uint16_t pressure, double dpi);

class TStrokeCollector : public InkCollector {
 public:
  static constexpr uint16_t kFullPressure = 2048;

  explicit TStrokeCollector(TControl& surface) : surface_(surface) {}

  TControl& Surface() const { return surface_; }

  void SetDrawingAttributes(const TInkDrawingAttributes& attributes) override { attributes_ = attributes; }
  TInkDrawingAttributes DrawingAttributes() const override { return attributes_; }
  // Disabling drops a stroke that is being drawn.
  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return enabled_; }
  bool CollectingInk() const override { return collecting_; }
  const TInkStrokes& Strokes() const override { return strokes_; }
  void DeleteStroke(size_t index) override;
  void DeleteStrokes() override;

  // The attributes each completed stroke was drawn with, by its index.
  const std::vector<TInkDrawingAttributes>& StrokeAttributes() const { return strokeAttributes_; }
  // The stroke being drawn; empty when none is.
  const TInkStroke& CurrentStroke() const { return current_; }

 protected:
  // The pointer's button went down at a point of the surface (pixels). A
  // stroke starts unless the collector is disabled or the point lies on a
  // child control that takes clicks itself: a button on the surface stays a
  // button. Returns whether a stroke started.
  bool PenDown(const TInkPoint& point);
  // The pointer moved; taken while a stroke is drawn.
  void PenMove(const TInkPoint& point);
  // The button went up: the stroke is complete and OnStroke runs.
  void PenUp();

  // The stroke being drawn grew by its last point.
  virtual void StrokeGrew() {}
  // Ink went away: strokes were deleted or a stroke being drawn was dropped.
  virtual void InkChanged() {}

 private:
  TControl& surface_;
  TInkDrawingAttributes attributes_;
  bool enabled_ = false;
  bool collecting_ = false;
  TInkStroke current_;
  TInkStrokes strokes_;
  std::vector<TInkDrawingAttributes> strokeAttributes_;
};

}  // namespace vd
