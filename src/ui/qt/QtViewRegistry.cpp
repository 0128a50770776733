/*
 * Keeps one process-wide map from each control model to the widget showing it, and emits Added
 * each time a view enters.
 */
#include "ui/qt/QtViewRegistry.h"

namespace vd {

QtViewRegistry& QtViewRegistry::Instance() {
  static QtViewRegistry registry;
  return registry;
}

QWidget* QtViewRegistry::ViewOf(const TControl& model) const {
  const auto it = views_.find(&model);
  return it == views_.end() ? nullptr : it->second;
}

void QtViewRegistry::Add(const TControl& model, QWidget& view) {
  views_[&model] = &view;
  emit Added(&model, &view);
}

void QtViewRegistry::Remove(const TControl& model, const QWidget& view) {
  const auto it = views_.find(&model);
  // Erases only when the entry still names this view, so a newer view already entered for the same
  // model stays registered.
  if (it != views_.end() && it->second == &view) views_.erase(it);
}

}  // namespace vd
