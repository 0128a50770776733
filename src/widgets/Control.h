#pragma once
// The base of every control model. A control holds what its widget shows and
// tells its one view (the observer) what changed; the view lays the widget
// out, paints it and hands user input back through the Mouse*/user methods,
// which run the handlers. Controls live on the main thread.
//
// Controls form a tree: a control created with a parent is one of the
// parent's Controls() in creation order (later ones lie on top) and leaves it
// when destroyed. A control without its own font uses its parent's.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "widgets/Canvas.h"
#include "widgets/Graphics.h"

namespace vd {

enum class TControlKind {
  Form,
  Panel,
  GroupBox,
  Label,
  FlatButton,
  CheckBox,
  ComboBox,
  Edit,
  TrackBar,
  ProgressBar,
  Image,
  PaintBox,
  ButtonGrid,
  AALabel,
  ShadowPanel,
  HeartMachine
};

// What a notification is about. Requests ask the view to act once.
enum class TChange {
  Bounds,
  Visible,
  Enabled,
  Caption,
  Color,
  Font,
  Hint,
  State,
  Items,
  Repaint,
  RequestMove,   // start moving the window with the mouse (the button is down)
  RequestRaise,  // bring the window to the front
};

enum class TMouseButton { Left, Right, Middle };

class TControl {
 public:
  using TObserver = std::function<void(TChange)>;
  using TMouseHandler = std::function<void(TMouseButton, int x, int y)>;

  TControl(TControl* parent, std::string name);
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  virtual TControlKind Kind() const = 0;
  const std::string& Name() const { return name_; }
  TControl* Parent() const { return parent_; }
  const std::vector<TControl*>& Controls() const { return controls_; }

  const TRect& Bounds() const { return bounds_; }
  void SetBounds(const TRect& r);
  void SetBounds(int left, int top, int width, int height) { SetBounds(TRect{left, top, width, height}); }
  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width; }
  int Height() const { return bounds_.Height; }
  void SetLeft(int v) { SetBounds(v, bounds_.Top, bounds_.Width, bounds_.Height); }
  void SetTop(int v) { SetBounds(bounds_.Left, v, bounds_.Width, bounds_.Height); }
  void SetWidth(int v) { SetBounds(bounds_.Left, bounds_.Top, v, bounds_.Height); }
  void SetHeight(int v) { SetBounds(bounds_.Left, bounds_.Top, bounds_.Width, v); }

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible with every parent visible.
  bool Showing() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  // Background colour; kClNone shows the parent through (or the system look).
  TColor Color() const { return color_; }
  void SetColor(TColor color);

  // The font drawn with: the control's own, else its parent's, else the default.
  TFont Font() const;
  void SetFont(const TFont& font);
  void SetFontColor(TColor color);
  void SetFontName(const std::string& name);
  bool HasOwnFont() const { return ownFont_; }

  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);

  // Free for the window's own use (key numbers of key buttons, ...).
  int Tag = 0;

  // Asks the view to paint again.
  void Invalidate() { Notify(TChange::Repaint); }

  // Owner-drawn controls paint into a canvas that the view replays over the
  // control's rectangle (0, 0 is its top-left corner).
  virtual bool OwnerDrawn() const { return false; }
  virtual void Paint(TCanvas&) {}

  // From the view: the mouse in control coordinates.
  virtual void MouseDown(TMouseButton button, int x, int y);
  virtual void MouseMove(int x, int y);
  virtual void MouseUp(TMouseButton button, int x, int y);
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}

  TMouseHandler OnMouseDown;
  TMouseHandler OnMouseUp;
  std::function<void(int x, int y)> OnMouseMove;

  // The view's subscription; one at a time, cleared with nullptr.
  void SetObserver(TObserver observer) { observer_ = std::move(observer); }

 protected:
  void Notify(TChange change);
  // Visible without telling the view yet (a form fills itself in first).
  void StoreVisible(bool visible) { visible_ = visible; }
  // Sets a field of the control's look and repaints when it changed.
  template <typename T>
  void SetLook(T& field, T value) {
    if (field == value) return;
    field = value;
    Invalidate();
  }

 private:
  void NotifyFontToInheritors();

  std::string name_;
  TControl* parent_;
  std::vector<TControl*> controls_;
  TRect bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  TColor color_ = kClNone;
  TFont font_;
  bool ownFont_ = false;
  std::string hint_;
  TObserver observer_;
};

}  // namespace vd
