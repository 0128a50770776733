/*
 * Builds the Qt widget for a THeartMachine chart and the chart's series menu. The chart records
 * its drawing on a TCanvas; the view replays that into a pixmap and copies the pixmap to the
 * screen. A right click builds a QMenu of TSeriesItem widgets, one for each index that MenuSeries
 * returns; each item draws through DrawMenuItem in palette colours and reports its click through
 * MenuItemClick. ToolTip events, and mouse moves while a tip is shown, go through ShowHint, which
 * shows the chart's HintText.
 */
#include "ui/qt/QtHeartMachineView.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>
#include <QWidgetAction>

#include "ui/qt/QtViewBase.h"

namespace vd {

namespace {

// Each menu row has a fixed height; its width comes from MenuItemWidth applied to the width of the
// series name.
constexpr int kMenuItemHeight = 19;

// Turns Qt palette colours back into the model's TColor; alpha is dropped.
TColor FromQColor(const QColor& c) {
  return RgbColor(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                  static_cast<uint8_t>(c.blue()));
}

// One series' item in the chart's menu, drawn by the chart.
class TSeriesItem final : public QWidget {
 public:
  TSeriesItem(THeartMachine& chart, int index, QMenu& menu) : QWidget(&menu), chart_(chart), index_(index) {
    setMouseTracking(true);
    const QSize text = TextExtent(chart_.Font(), chart_.SeriesName(index_));
    setFixedSize(THeartMachine::MenuItemWidth(text.width()), kMenuItemHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QPalette& p = palette();
    // The colours are read from the item's palette at every paint, so the items follow the current
    // desktop palette.
    const THeartMachine::TMenuColors colors{
        FromQColor(p.color(QPalette::Highlight)), FromQColor(p.color(QPalette::Button)),
        FromQColor(p.color(QPalette::HighlightedText)), FromQColor(p.color(QPalette::Text))};
    TCanvas canvas;
    chart_.DrawMenuItem(canvas, index_, {0, 0, width(), height()}, selected_, colors);
    QPainter painter(this);
    ReplayCommands(painter, canvas.Commands());
  }
  // Hovering selects the item and leaving deselects it; each change repaints it.
  void enterEvent(QEnterEvent*) override { Select(true); }
  void leaveEvent(QEvent*) override { Select(false); }
  void mouseReleaseEvent(QMouseEvent*) override {
    chart_.MenuItemClick(index_);
    // The click goes to this widget rather than to a menu action, so the menu is closed here by
    // hand.
    if (auto* menu = qobject_cast<QMenu*>(parentWidget())) menu->close();
  }

 private:
  void Select(bool selected) {
    selected_ = selected;
    update();
  }

  THeartMachine& chart_;
  const int index_;
  bool selected_ = false;
};

class THeartMachineView final : public TQtView<QWidget> {
 public:
  THeartMachineView(THeartMachine& model, QWidget* parent) : TQtView(model, parent), chart_(model) {
    // Qt skips clearing the background first, because the buffer is copied over the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    SyncAll();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // The buffer is made again only when the size changes; otherwise the chart draws over the old
    // contents.
    if (buffer_.size() != size()) buffer_ = QPixmap(size());
    TCanvas canvas;
    chart_.Paint(canvas);
    {
      QPainter off(&buffer_);
      ReplayCommands(off, canvas.Commands());
    }
    QPainter(this).drawPixmap(0, 0, buffer_);
  }

  void contextMenuEvent(QContextMenuEvent* e) override {
    // The menu lives on the stack, and exec blocks until it closes; the actions and item widgets
    // are its children and are deleted with it.
    QMenu menu(this);
    for (int index : chart_.MenuSeries()) {
      auto* action = new QWidgetAction(&menu);
      action->setDefaultWidget(new TSeriesItem(chart_, index, menu));
      menu.addAction(action);
    }
    // A chart with no menu series shows no menu.
    if (!menu.isEmpty()) menu.exec(e->globalPos());
  }

  bool event(QEvent* e) override {
    // Only ToolTip events are diverted; returning true marks them handled, so Qt shows no tooltip
    // of its own.
    if (e->type() != QEvent::ToolTip) return TQtView::event(e);
    ShowHint(static_cast<QHelpEvent*>(e)->globalPos());
    return true;
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    TQtView::mouseMoveEvent(e);
    // A hint with the value under the mouse follows it.
    if (QToolTip::isVisible() && chart_.AppendValueToHint) ShowHint(e->globalPosition().toPoint());
  }

 private:
  void ShowHint(const QPoint& at) {
    // When ShowHint is false or the text is empty, any tooltip already shown is hidden.
    const std::string text = chart_.ShowHint ? chart_.HintText() : std::string();
    if (text.empty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(at, ToQString(text), this);
    }
  }

  THeartMachine& chart_;
  QPixmap buffer_;
};

}  // namespace

QWidget* CreateHeartMachineView(THeartMachine& model, QWidget* parent) {
  // The widget is created as a child of parent; a non-null parent deletes it with itself.
  return new THeartMachineView(model, parent);
}

}  // namespace vd
