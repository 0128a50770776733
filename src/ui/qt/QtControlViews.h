#pragma once
// Qt widgets for the control models. A view follows its model's
// notifications (geometry, visibility, enabled state, hint, font and its own
// state), paints owner-drawn models by replaying their drawing commands, and
// hands the user's input back to the model. Nothing else happens here.

#include <QWidget>

#include "widgets/Control.h"

namespace vd {

// A view of the model and, inside it, of every control the model holds, in
// their order (later ones on top). Forms have their own view (QtFormView).
QWidget* CreateControlView(TControl& model, QWidget* parent);

// Views for each of the model's controls, as children of parent.
void CreateChildViews(TControl& model, QWidget* parent);

}  // namespace vd
