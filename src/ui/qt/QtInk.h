#pragma once
// The Ink port on Qt: collectors on the views of control models (see
// QtInkCollector), and the recognisers the program hands over when it
// starts, in their order.

#include <memory>
#include <vector>

#include "platform/Clock.h"
#include "platform/Ink.h"

namespace vd {

class QtInk final : public Ink {
 public:
  // clock gives the points their tick counts; it must outlive the port.
  QtInk(Clock& clock, std::vector<std::unique_ptr<InkRecognizer>> recognizers);

  std::unique_ptr<InkCollector> CreateCollector(TControl& surface) override;
  size_t RecognizerCount() const override { return recognizers_.size(); }
  InkRecognizer* Recognizer(size_t index) override;

 private:
  Clock& clock_;
  std::vector<std::unique_ptr<InkRecognizer>> recognizers_;
};

}  // namespace vd
