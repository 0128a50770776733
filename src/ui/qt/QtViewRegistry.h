#pragma once
// Which widget shows which control model, for the parts of the Qt back end
// that work on a control's surface (the ink collector). Every view enters
// itself when it is made and leaves when it goes. Main thread only.

#include <QObject>
#include <QWidget>

#include <unordered_map>

#include "widgets/Control.h"

namespace vd {

class QtViewRegistry final : public QObject {
  Q_OBJECT

 public:
  static QtViewRegistry& Instance();

  // Null while the model has no view.
  QWidget* ViewOf(const TControl& model) const;
  void Add(const TControl& model, QWidget& view);
  void Remove(const TControl& model, const QWidget& view);

 signals:
  void Added(const vd::TControl* model, QWidget* view);

 private:
  std::unordered_map<const TControl*, QWidget*> views_;
};

}  // namespace vd
