/*
 * Every setter compares with the stored value and notifies the observer only on a real change.
 * Construction appends the control to its parent's list and destruction removes it and detaches
 * its children. Font lookups walk up the parent chain, and font changes ripple down to children
 * that inherit.
 */
#include "widgets/Control.h"

#include <algorithm>
#include <utility>

namespace vd {

TControl::TControl(TControl* parent, std::string name) : name_(std::move(name)), parent_(parent) {
  // Creation order is kept, so later controls lie on top.
  if (parent_ != nullptr) parent_->controls_.push_back(this);
}

TControl::~TControl() {
  if (parent_ != nullptr) std::erase(parent_->controls_, this);
  // Children are detached, not destroyed; with a null parent their own destructors leave the freed
  // list alone.
  for (TControl* child : controls_) child->parent_ = nullptr;
}

void TControl::Notify(TChange change) {
  if (observer_) observer_(change);
}

void TControl::SetBounds(const TRect& r) {
  if (r == bounds_) return;
  bounds_ = r;
  Notify(TChange::Bounds);
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Notify(TChange::Visible);
}

bool TControl::Showing() const {
  for (const TControl* c = this; c != nullptr; c = c->parent_) {
    if (!c->visible_) return false;
  }
  return true;
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Notify(TChange::Enabled);
}

void TControl::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Notify(TChange::Caption);
}

void TControl::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Notify(TChange::Color);
}

TFont TControl::Font() const {
  for (const TControl* c = this; c != nullptr; c = c->parent_) {
    // The nearest ancestor with its own font wins; with none, the default font.
    if (c->ownFont_) return c->font_;
  }
  return TFont{};
}

void TControl::SetFont(const TFont& font) {
  // The first SetFont always notifies, even with a value equal to the inherited one, since the
  // control stops inheriting.
  if (ownFont_ && font == font_) return;
  font_ = font;
  ownFont_ = true;
  Notify(TChange::Font);
  NotifyFontToInheritors();
}

void TControl::SetFontColor(TColor color) {
  // Starts from the effective font, so an inheriting control copies its parent's font and owns it
  // from then on.
  TFont f = Font();
  f.Color = color;
  SetFont(f);
}

void TControl::SetFontName(const std::string& name) {
  TFont f = Font();
  f.Name = name;
  SetFont(f);
}

void TControl::NotifyFontToInheritors() {
  for (TControl* child : controls_) {
    // A child with its own font stops the walk; its subtree keeps what it had.
    if (child->ownFont_) continue;
    child->Notify(TChange::Font);
    child->NotifyFontToInheritors();
  }
}

void TControl::SetHint(const std::string& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  Notify(TChange::Hint);
}

void TControl::MouseDown(TMouseButton button, int x, int y) {
  // A disabled control drops mouse input without running handlers.
  if (enabled_ && OnMouseDown) OnMouseDown(button, x, y);
}

void TControl::MouseMove(int x, int y) {
  if (enabled_ && OnMouseMove) OnMouseMove(x, y);
}

void TControl::MouseUp(TMouseButton button, int x, int y) {
  if (enabled_ && OnMouseUp) OnMouseUp(button, x, y);
}

}  // namespace vd
