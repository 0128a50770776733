#pragma once
// Pen ink: a collector that gathers and draws strokes on one surface of a
// window, and recognisers that turn strokes into text. A port: the sim back
// end is scripted by tests; on Linux the Qt view of the surface collects the
// pointer with the pen's live pressure, and recognition runs on a worker.
//
// Everything here lives on the main thread: events are raised there, and no
// call may be made from another thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vd {

class TControl;

// One sample of a stroke: surface pixels, the pen's pressure (0..2048) and
// the tick count (ms) when it was taken.
struct TInkPoint {
  int32_t X = 0;
  int32_t Y = 0;
  uint16_t Pressure = 0;
  uint32_t Time = 0;
  friend bool operator==(const TInkPoint&, const TInkPoint&) = default;
};

using TInkStroke = std::vector<TInkPoint>;
using TInkStrokes = std::vector<TInkStroke>;

// How new strokes are drawn. Colour as 0x00BBGGRR; width in ink units of
// 0.01 mm at full pressure (the drawn width follows the pressure).
struct TInkDrawingAttributes {
  uint32_t Color = 0;
  double Width = 53;
  friend bool operator==(const TInkDrawingAttributes&, const TInkDrawingAttributes&) = default;
};

class InkCollector {
 public:
  virtual ~InkCollector() = default;

  virtual void SetDrawingAttributes(const TInkDrawingAttributes& attributes) = 0;
  virtual TInkDrawingAttributes DrawingAttributes() const = 0;
  // A disabled collector neither collects nor draws new strokes.
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
  // A stroke is being drawn now (the pen or button is down on the surface).
  virtual bool CollectingInk() const = 0;

  // The completed strokes, oldest first.
  virtual const TInkStrokes& Strokes() const = 0;
  // Out-of-range indices are ignored. The surface is redrawn.
  virtual void DeleteStroke(size_t index) = 0;
  virtual void DeleteStrokes() = 0;

  // Raised after each completed stroke, once it is in Strokes().
  std::function<void()> OnStroke;
};

class InkRecognizerContext {
 public:
  virtual ~InkRecognizerContext() = default;

  // The strokes the next recognition reads (a copy).
  virtual void SetStrokes(const TInkStrokes& strokes) = 0;
  // Starts recognising the strokes set last; the result arrives later
  // through OnRecognition. A result for strokes set before a later
  // BackgroundRecognize or StopBackgroundRecognition is never delivered.
  virtual void BackgroundRecognize() = 0;
  virtual void StopBackgroundRecognition() = 0;

  // The recognised text, UTF-8, on the main thread.
  std::function<void(const std::string& text)> OnRecognition;
};

class InkRecognizer {
 public:
  virtual ~InkRecognizer() = default;
  // UTF-8; a Chinese recogniser's name contains "中文", an English one's "English".
  virtual std::string Name() const = 0;
  // Null when the recogniser cannot serve (its model failed to load).
  virtual std::unique_ptr<InkRecognizerContext> CreateRecognizerContext() = 0;
};

class Ink {
 public:
  virtual ~Ink() = default;

  // A collector drawing on the given control's surface; null when ink cannot
  // be collected there. The control must outlive the collector.
  virtual std::unique_ptr<InkCollector> CreateCollector(TControl& surface) = 0;

  // The installed recognisers, in a fixed order; the port owns them.
  virtual size_t RecognizerCount() const = 0;
  virtual InkRecognizer* Recognizer(size_t index) = 0;

  // The pen's pressure now (0..2048), given to every point a collector takes
  // from a pointer that has no pressure of its own. The program sets it
  // before it makes collectors and clears it before its source goes away;
  // unset, such points carry 0. Read on the main thread, once per point.
  std::function<uint16_t()> LivePressure;
};

}  // namespace vd
