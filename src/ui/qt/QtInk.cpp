#include "ui/qt/QtInk.h"

#include <QApplication>

#include <utility>

#include "ui/qt/QtInkCollector.h"

namespace vd {

QtInk::QtInk(Clock& clock, std::vector<std::unique_ptr<InkRecognizer>> recognizers)
    : clock_(clock), recognizers_(std::move(recognizers)) {}

std::unique_ptr<InkCollector> QtInk::CreateCollector(TControl& surface) {
  // Widgets, and so a pointer to follow, exist only in a widget application.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  return std::make_unique<QtInkCollector>(*this, clock_, surface);
}

InkRecognizer* QtInk::Recognizer(size_t index) {
  return index < recognizers_.size() ? recognizers_[index].get() : nullptr;
}

}  // namespace vd
