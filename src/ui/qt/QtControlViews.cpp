/*
 * Builds a Qt widget for a control model and, inside it, for all its children, choosing the view
 * class by the model's kind. Each view is a TQtView over a Qt widget, and its SyncOwn copies the
 * part of the model named by a TChange into the widget. User signals are connected to the model's
 * User* methods, after which the view syncs back from the model, since the model may refuse or
 * change the input. Signal blockers around model-driven updates keep them from being reported to
 * the model again as user input. Owner-drawn models record drawing commands into a TCanvas, which
 * are replayed through QPainter.
 */
#include "ui/qt/QtControlViews.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>

#include "ui/qt/QtHeartMachineView.h"
#include "ui/qt/QtViewBase.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"
#include "widgets/Image.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/TrackBar.h"

namespace vd {

namespace {

// Sets the text colour from the model's font and, when the model has one,
// the background colour.
void ApplyColors(QWidget& w, const TControl& model) {
  QPalette p = w.palette();
  const QColor text = ToQColor(model.Font().Color);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::ButtonText, text);
  // With kClNone the background is not filled at all, so the parent shows through instead of a
  // palette colour.
  if (model.Color() != kClNone) p.setColor(QPalette::Window, ToQColor(model.Color()));
  w.setAutoFillBackground(model.Color() != kClNone);
  w.setPalette(p);
}

// Labels, panels, flat buttons, images, paint boxes: the model paints.
class TPaintedView final : public TQtView<QWidget> {
 public:
  TPaintedView(TControl& model, QWidget* parent) : TQtView(model, parent) {
    // Mouse tracking makes Qt deliver move events even when no button is held.
    setMouseTracking(true);
    SyncAll();
  }

 protected:
  void SyncOwn(TChange c) override {
    // Geometry is redone only for an auto-size label, and only when its bounds, caption or font
    // change; every other painted control returns here.
    if (c != TChange::Bounds && c != TChange::Caption && c != TChange::Font) return;
    if (model_.Kind() != TControlKind::Label || !static_cast<TLabel&>(model_).AutoSize()) return;
    // An auto-size label grows to its text; the drawing runs on past the model's bounds.
    const QSize text = TextExtent(model_.Font(), model_.Caption());
    const TRect& r = model_.Bounds();
    // Each side takes the larger of bounds and text: bounds 40×13 with text 62×15 gives a 62×15
    // widget, and a short text never shrinks it below its bounds.
    setGeometry(r.Left, r.Top, std::max(r.Width, text.width()), std::max(r.Height, text.height()));
  }
  void paintEvent(QPaintEvent*) override {
    // A fresh canvas on every paint: these views cache nothing, unlike TImageView.
    TCanvas canvas;
    model_.Paint(canvas);
    QPainter painter(this);
    ReplayCommands(painter, canvas.Commands());
  }
  void enterEvent(QEnterEvent*) override { model_.MouseEnter(); }
  void leaveEvent(QEvent*) override { model_.MouseLeave(); }
};

// An image keeps what it has drawn in a pixmap and adds only the new
// commands, so a long drawing on the test area stays cheap to repaint.
class TImageView final : public TQtView<QWidget> {
 public:
  TImageView(TImage& model, QWidget* parent) : TQtView(model, parent), image_(model) {
    setMouseTracking(true);
    SyncAll();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& commands = image_.Canvas().Commands();
    // The buffer is rebuilt from scratch when the widget was resized, the model's generation
    // changed, or the canvas now holds fewer commands than were drawn. The picture file, if any,
    // is drawn first into the whole widget rectangle.
    if (buffer_.size() != size() || generation_ != image_.Generation() || drawn_ > commands.size()) {
      buffer_ = QPixmap(size());
      buffer_.fill(Qt::transparent);
      TCanvas picture;
      if (!image_.PictureFile().empty()) picture.DrawPicture({0, 0, width(), height()}, image_.PictureFile());
      QPainter p(&buffer_);
      ReplayCommands(p, picture.Commands());
      generation_ = image_.Generation();
      drawn_ = 0;
    }
    // Only commands added since the last paint are replayed: with 120 drawn and 125 now, commands
    // 120 to 124 go onto the buffer and drawn_ becomes 125.
    if (drawn_ < commands.size()) {
      QPainter p(&buffer_);
      ReplayCommands(p, {commands.begin() + static_cast<std::ptrdiff_t>(drawn_), commands.end()});
      drawn_ = commands.size();
    }
    // The widget always receives the whole buffer, whatever part was just added.
    QPainter(this).drawPixmap(0, 0, buffer_);
  }

 private:
  TImage& image_;
  QPixmap buffer_;
  // generation_ is compared with the model's Generation() to notice a reset; drawn_ counts the
  // canvas commands already in buffer_.
  uint32_t generation_ = 0;
  size_t drawn_ = 0;
};

class TCheckBoxView final : public TQtView<QCheckBox> {
 public:
  TCheckBoxView(TCheckBox& model, QWidget* parent) : TQtView(model, parent), box_(model) {
    // Qt emits clicked only for the user's click, not for setChecked; the model decides the new
    // state and the box is set back to it.
    connect(this, &QCheckBox::clicked, this, [this] {
      box_.UserClick();
      SyncOwn(TChange::State);  // a disabled model keeps its state
    });
    SyncAll();
  }

 protected:
  void SyncOwn(TChange c) override {
    if (c == TChange::State) {
      // Blocked so that setting the box from the model raises no toggled or state signals.
      const QSignalBlocker block(this);
      setChecked(box_.Checked());
    }
    if (c == TChange::Caption) setText(ToQString(box_.Caption()));
    if (c == TChange::Font || c == TChange::Color) ApplyColors(*this, box_);
  }
  // As a Windows check box: a click anywhere within its bounds toggles it.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  TCheckBox& box_;
};

class TComboBoxView final : public TQtView<QComboBox> {
 public:
  TComboBoxView(TComboBox& model, QWidget* parent) : TQtView(model, parent), combo_(model) {
    // NoInsert: pressing Enter in an editable box adds no item, so the list only ever comes from
    // the model.
    setInsertPolicy(QComboBox::NoInsert);
    // Qt emits activated only for a user's choice, not for setCurrentIndex; the box is then set to
    // whatever index the model kept.
    connect(this, &QComboBox::activated, this, [this](int index) {
      combo_.UserSelect(index);
      SyncOwn(TChange::State);
    });
    SyncAll();
  }

 protected:
  void SyncOwn(TChange c) override {
    if (c == TChange::Items) {
      const QSignalBlocker block(this);
      // Only the DropDown style is editable. Editability is settled here, with the item list,
      // before items and text are set.
      const bool editable = combo_.Style() == TComboBox::TStyle::DropDown;
      if (editable != isEditable()) {
        setEditable(editable);
        if (editable) {
          // Without a completer, Qt does not complete typed text from the items, so the model
          // receives exactly what was typed.
          setCompleter(nullptr);
          // The connection is made each time the box turns editable, on the line edit it has at
          // that moment.
          connect(lineEdit(), &QLineEdit::textEdited, this,
                  [this](const QString& text) { combo_.UserEdit(text.toStdString()); });
        }
      }
      // The list is rebuilt whole. Selection and text are then reapplied, because clear() dropped
      // the current index.
      clear();
      for (const std::string& item : combo_.Items()) addItem(ToQString(item));
      SyncOwn(TChange::State);
    }
    if (c == TChange::State) {
      const QSignalBlocker block(this);
      setCurrentIndex(combo_.ItemIndex());
      // Set only when it differs, so a sync after the user's own edit does not rewrite the line
      // edit and move its cursor.
      if (isEditable() && lineEdit()->text() != ToQString(combo_.Text()))
        setEditText(ToQString(combo_.Text()));
    }
    if (c == TChange::Font || c == TChange::Color) ApplyColors(*this, combo_);
  }

 private:
  TComboBox& combo_;
};

// A one-character field is overtyped: its character stays selected, so the
// next key replaces it rather than being refused by the full field.
class TEditView final : public TQtView<QLineEdit> {
 public:
  TEditView(TEdit& model, QWidget* parent) : TQtView(model, parent), edit_(model) {
    // Qt emits textEdited only for user typing, not for setText. The field is synced back because
    // the model may change the text, and a one-character field is reselected.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
      edit_.UserEdit(text.toStdString());
      SyncOwn(TChange::State);
      KeepSelected();
    });
    SyncAll();
  }

 protected:
  void SyncOwn(TChange c) override {
    if (c == TChange::State) {
      const int limit = static_cast<int>(edit_.MaxLength());
      // A MaxLength of 0 means no limit and maps to Qt's default; e.g. a model limit of 1 on a
      // widget at 32767 sets 1, and an unchanged limit is not set again.
      if (maxLength() != (limit == 0 ? kNoLimit : limit)) setMaxLength(limit == 0 ? kNoLimit : limit);
      // Replaced only when it differs, so the cursor stays put after the user's own edit. Signals
      // are blocked so the change is not echoed back as an edit.
      if (text() != ToQString(edit_.Text())) {
        const QSignalBlocker block(this);
        setText(ToQString(edit_.Text()));
      }
    }
    if (c == TChange::Font || c == TChange::Color) ApplyColors(*this, edit_);
  }
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    // Called after the base handler, so the selection is made on top of whatever cursor placement
    // focusing did.
    KeepSelected();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    TQtView::mouseReleaseEvent(e);
    // A click places the cursor and drops the selection; reselecting on release keeps a
    // one-character field overtyped.
    KeepSelected();
  }

 private:
  static constexpr int kNoLimit = 32767;  // QLineEdit's own default
  void KeepSelected() {
    if (edit_.MaxLength() == 1) selectAll();
  }

  TEdit& edit_;
};

class TTrackBarView final : public TQtView<QSlider> {
 public:
  TTrackBarView(TTrackBar& model, QWidget* parent) : TQtView(model, parent), track_(model) {
    setTickPosition(QSlider::TicksBelow);
    // valueChanged also fires for keyboard and drag moves. The slider is then set to the model's
    // position, which may differ from the value moved to.
    connect(this, &QSlider::valueChanged, this, [this](int value) {
      track_.UserMove(value);
      SyncOwn(TChange::State);
    });
    SyncAll();
  }

 protected:
  void SyncOwn(TChange c) override {
    // The whole sync is blocked: setRange may clamp the value and setValue changes it, and either
    // would otherwise emit valueChanged and be taken as a user move.
    const QSignalBlocker block(this);
    if (c == TChange::Items || c == TChange::Bounds) {
      setOrientation(track_.Vertical() ? Qt::Vertical : Qt::Horizontal);
      setRange(track_.Min(), track_.Max());
      // About ten ticks across the range, at least one unit apart: 0..100 gives 10, and 0..5 gives
      // 1 because 5/10 is 0.
      setTickInterval(std::max(1, (track_.Max() - track_.Min()) / 10));
    }
    if (c == TChange::State || c == TChange::Items) setValue(track_.Position());
    if (c == TChange::Font || c == TChange::Color) ApplyColors(*this, track_);
  }

 private:
  TTrackBar& track_;
};

class TProgressBarView final : public TQtView<QProgressBar> {
 public:
  TProgressBarView(TProgressBar& model, QWidget* parent) : TQtView(model, parent), bar_(model) {
    setTextVisible(false);
    SyncAll();
  }

 protected:
  // Nothing is connected to this bar's signals, so unlike the slider it needs no signal blocker.
  void SyncOwn(TChange c) override {
    if (c == TChange::Items || c == TChange::Bounds) {
      setOrientation(bar_.Vertical() ? Qt::Vertical : Qt::Horizontal);
      setRange(bar_.Min(), bar_.Max());
    }
    if (c == TChange::State || c == TChange::Items) setValue(bar_.Position());
  }

 private:
  TProgressBar& bar_;
};

class TGroupBoxView final : public TQtView<QGroupBox> {
 public:
  TGroupBoxView(TControl& model, QWidget* parent) : TQtView(model, parent) { SyncAll(); }

 protected:
  void SyncOwn(TChange c) override {
    if (c == TChange::Caption) setTitle(ToQString(model_.Caption()));
    if (c == TChange::Font || c == TChange::Color) ApplyColors(*this, model_);
  }
};

}  // namespace

void CreateChildViews(TControl& model, QWidget* parent) {
  // Children are made in the model's order. A later sibling widget stacks above an earlier one,
  // giving later controls the top.
  for (TControl* child : model.Controls()) CreateControlView(*child, parent);
}

QWidget* CreateControlView(TControl& model, QWidget* parent) {
  QWidget* view = nullptr;
  switch (model.Kind()) {
    case TControlKind::Form:
      // A form gets no view here, and this call makes none for its controls either.
      return nullptr;
    case TControlKind::CheckBox:
      view = new TCheckBoxView(static_cast<TCheckBox&>(model), parent);
      break;
    case TControlKind::ComboBox:
      view = new TComboBoxView(static_cast<TComboBox&>(model), parent);
      break;
    case TControlKind::Edit:
      view = new TEditView(static_cast<TEdit&>(model), parent);
      break;
    case TControlKind::TrackBar:
      view = new TTrackBarView(static_cast<TTrackBar&>(model), parent);
      break;
    case TControlKind::ProgressBar:
      view = new TProgressBarView(static_cast<TProgressBar&>(model), parent);
      break;
    case TControlKind::GroupBox:
      view = new TGroupBoxView(model, parent);
      break;
    case TControlKind::Image:
      view = new TImageView(static_cast<TImage&>(model), parent);
      break;
    case TControlKind::HeartMachine:
      view = CreateHeartMachineView(static_cast<THeartMachine&>(model), parent);
      break;
    case TControlKind::Panel:
    case TControlKind::Label:
    case TControlKind::FlatButton:
    case TControlKind::PaintBox:
    case TControlKind::ButtonGrid:
    case TControlKind::AALabel:
    case TControlKind::ShadowPanel:
      view = new TPaintedView(model, parent);
      break;
  }
  // Children are made inside the new view, so their geometry is relative to it; the recursion
  // covers the whole tree below the control.
  CreateChildViews(model, view);
  return view;
}

}  // namespace vd
