/*
 * Checks the Qt view layer against a hand-built window shaped like the program's panel: model
 * changes show in the widgets, Qt and real X input reach the model's handlers, screenshots show
 * the model's drawing, the tray view mirrors its menu, hidden windows carry their X11 class and
 * name, and font names resolve to installed families. PanelWindow builds the model controls, each
 * parented by pointer to a member declared before it. Each test wraps the form in a QtFormView and
 * shows the form through the model. Tests that need an X11 display or XTest skip on the offscreen
 * platform.
 */
#include <gtest/gtest.h>

#include <QtGui/qguiapplication_platform.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTest>

#include <xcb/xcb.h>

#include <string>
#include <vector>

#include "backends/sim/SimEventLoop.h"
#include "support/TempFolder.h"
#include "support/XTestInput.h"
#include "ui/qt/QtFormView.h"
#include "ui/qt/QtGraphics.h"
#include "ui/qt/QtTestApp.h"
#include "ui/qt/QtTrayView.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"
#include "widgets/FlatButton.h"
#include "widgets/Image.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/TrackBar.h"

namespace vd {
namespace {

// A panel window in the shape the program's windows take.
struct PanelWindow {
  explicit PanelWindow(EventLoop& loop) : form(loop, "VidedaDozavorMain", "TVidedaDozavorMain") {
    form.SetBounds(100, 80, 805, 498);
    form.SetStayOnTop(true);
    pnlMain.SetBounds(0, 0, 805, 498);
    pnlMain.SetColor(15454649);
    // As in the program: the background moves the window.
    pnlMain.OnMouseDown = [this](TMouseButton b, int, int) {
      if (b == TMouseButton::Left) form.BeginMove();
    };
    lblVer.SetBounds(8, 5, 54, 16);
    lblVer.SetCaption("Ver: 3.5.1");
    CloseBtn.SetBounds(764, 3, 38, 38);
    CloseBtn.SetColor(5326797);
    CloseBtn.SetHotColor(6313443);
    CloseBtn.OnDrawFace = [](TCanvas& c, int w, int h, bool hot, bool down) {
      // For the 38x38 button: s = 38, b = (38 - 19) / 2 = 9, pen width 4, so the cross runs from
      // 10,10 to 28,28 and from 10,28 to 28,10, passing through the centre 19,19.
      const int s = std::min(w, h);
      const int b = (s - s / 2) / 2;
      c.Pen.Width = b / 2;
      // White while hot or pressed; otherwise the hot colour, which the screenshot test expects at
      // the button's centre.
      c.Pen.Color = hot || down ? kClWhite : 6313443;
      c.MoveTo(w / 2 - b, h / 2 - b);
      c.LineTo(w / 2 + b, h / 2 + b);
      c.MoveTo(w / 2 - b, h / 2 + b);
      c.LineTo(w / 2 + b, h / 2 - b);
    };
    chkOnlyMouse.SetBounds(18, 158, 367, 17);
    chkOnlyMouse.SetCaption("Normal Mouse Mode");
    ScreenMapping.SetBounds(212, 116, 149, 28);
    ScreenMapping.SetItems({"Virtual Desktop", "Monitor 1"});
    ScreenMapping.SetItemIndex(0);
    edt1.SetBounds(479, 76, 20, 21);
    // Lower case with a one-character limit: the typing tests expect a single lower-case letter.
    edt1.SetCharCase(TEdit::TCharCase::Lower);
    edt1.SetMaxLength(1);
    trckbr1.SetBounds(516, 143, 193, 25);
    // The position starts at 0, so one Right key gives 1.
    trckbr1.SetRange(-255, 255);
    imgDraw.SetBounds(470, 182, 329, 310);
  }
  // Declared before the controls so it exists when they take its address.
  TForm form;
  TPanel pnlMain{&form, "pnlMain"};
  TLabel lblVer{&pnlMain, "lblVer"};
  TFlatButton CloseBtn{&pnlMain, "CloseBtn"};
  TCheckBox chkOnlyMouse{&pnlMain, "chkOnlyMouse"};
  TComboBox ScreenMapping{&pnlMain, "ScreenMapping"};
  TEdit edt1{&pnlMain, "edt1"};
  TTrackBar trckbr1{&pnlMain, "trckbr1"};
  TImage imgDraw{&pnlMain, "imgDraw"};
};

struct QtViewFixture : ::testing::Test {
  QtViewFixture() { TestApp(); }
  SimClock clock;
  SimEventLoop loop{clock};
  PanelWindow win{loop};
  template <typename W = QWidget>
  W* Find(QWidget& in, const char* name) {
    W* w = in.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
};

TEST_F(QtViewFixture, ModelChangesShowInTheWidgets) {
  QtFormView view(win.form);
  EXPECT_FALSE(view.isVisible());
  // The view has no frame, and stays on top because the form was set that way.
  EXPECT_TRUE(view.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(view.windowFlags() & Qt::WindowStaysOnTopHint);
  win.form.Show();
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(view.size(), QSize(805, 498));

  QWidget* closeBtn = Find(view, "CloseBtn");
  auto* chk = Find<QCheckBox>(view, "chkOnlyMouse");
  auto* combo = Find<QComboBox>(view, "ScreenMapping");
  ASSERT_TRUE(closeBtn && chk && combo);
  EXPECT_EQ(closeBtn->geometry(), QRect(764, 3, 38, 38));
  EXPECT_EQ(chk->text(), "Normal Mouse Mode");

  QWidget* lblVer = Find(view, "lblVer");
  ASSERT_NE(lblVer, nullptr);
  EXPECT_EQ(lblVer->geometry(), QRect(8, 5, 54, 16));
  // The label grows to fit its text while keeping its position.
  win.lblVer.SetCaption("SVer: 3.5.3.1015  HVer: 1806 R701");  // wider than its bounds: the label grows
  EXPECT_GT(lblVer->width(), 150);
  EXPECT_EQ(lblVer->pos(), QPoint(8, 5));

  win.chkOnlyMouse.SetChecked(true);
  win.chkOnlyMouse.SetCaption("Mode souris normale");
  win.CloseBtn.Hide();
  win.ScreenMapping.SetItems({"Virtual Desktop", "Monitor 1", "Monitor 2"});
  win.ScreenMapping.SetItemIndex(2);
  win.ScreenMapping.SetEnabled(false);
  // Moving the model form moves the view.
  win.form.SetBounds(10, 20, 805, 498);
  EXPECT_TRUE(chk->isChecked());
  EXPECT_EQ(chk->text(), "Mode souris normale");
  EXPECT_FALSE(closeBtn->isVisible());
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentIndex(), 2);
  EXPECT_FALSE(combo->isEnabled());
  EXPECT_EQ(view.pos(), QPoint(10, 20));

  win.form.Hide();
  EXPECT_FALSE(view.isVisible());
}

TEST_F(QtViewFixture, UserInputReachesTheHandlers) {
  QtFormView view(win.form);
  win.form.Show();
  std::vector<std::string> calls;
  win.CloseBtn.OnClick = [&] { calls.push_back("CloseBtnClick"); };
  win.chkOnlyMouse.OnClick = [&] { calls.push_back("chkOnlyMouseClick"); };
  win.chkOnlyMouse.OnMouseUp = [&](TMouseButton, int, int) { calls.push_back("chkOnlyMouseMouseUp"); };
  win.ScreenMapping.OnChange = [&] { calls.push_back("ScreenMappingChange"); };
  win.trckbr1.OnChange = [&] { calls.push_back("trckbr1Change"); };
  win.edt1.OnChange = [&] { calls.push_back("edt1Change"); };

  QTest::mouseClick(Find(view, "CloseBtn"), Qt::LeftButton, {}, QPoint(19, 19));
  // The check box reports its click before its mouse-up; the expected order below depends on it.
  QTest::mouseClick(Find(view, "chkOnlyMouse"), Qt::LeftButton, {}, QPoint(5, 8));
  // One Down moves the combo from item 0 to item 1.
  QTest::keyClick(Find(view, "ScreenMapping"), Qt::Key_Down);
  QTest::keyClick(Find(view, "trckbr1"), Qt::Key_Right);
  auto* edit = Find<QLineEdit>(view, "edt1");
  // The edit's lower-case setting turns the typed Q into q in both model and widget.
  QTest::keyClicks(edit, "Q");

  EXPECT_EQ(calls, (std::vector<std::string>{"CloseBtnClick", "chkOnlyMouseClick", "chkOnlyMouseMouseUp",
                                             "ScreenMappingChange", "trckbr1Change", "edt1Change"}));
  EXPECT_TRUE(win.chkOnlyMouse.Checked());
  EXPECT_EQ(win.ScreenMapping.ItemIndex(), 1);
  EXPECT_EQ(win.trckbr1.Position(), 1);
  EXPECT_EQ(win.edt1.Text(), "q");
  EXPECT_EQ(edit->text(), "q");

  // A disabled model button ignores the click, so the count stays at six.
  win.CloseBtn.SetEnabled(false);
  QTest::mouseClick(Find(view, "CloseBtn"), Qt::LeftButton, {}, QPoint(19, 19));
  EXPECT_EQ(calls.size(), 6u);

  view.close();  // from the desktop: the model decides, and hides
  EXPECT_FALSE(win.form.Visible());
}

// Clicks as the X server delivers them, with no window manager: a press on
// a control belongs to that control and never reaches the background below
// it, whose press starts moving the window and takes the pointer.
TEST_F(QtViewFixture, RealClicksReachTheControlsAndNotTheBackground) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "no X11 display";
  TXTestInput input;
  if (!input.Usable()) GTEST_SKIP() << "no XTest";
  QtFormView view(win.form);
  win.form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  std::vector<std::string> calls;
  win.CloseBtn.OnClick = [&] { calls.push_back("CloseBtnClick"); };
  win.chkOnlyMouse.OnClick = [&] { calls.push_back("chkOnlyMouseClick"); };
  std::vector<TChange> formChanges;
  win.form.SetObserver([&](TChange c) { formChanges.push_back(c); });
  // The window's screen origin; at() turns form coordinates into screen points from it.
  const std::optional<TScreenPoint> origin = input.Origin(view.winId());
  ASSERT_TRUE(origin);
  const auto at = [&](int x, int y) { return TScreenPoint{origin->X + x, origin->Y + y}; };
  // Ten waits of 10 ms each, letting the X events be delivered and handled.
  const auto settle = [] {
    for (int i = 0; i < 10; ++i) QTest::qWait(10);
  };
  input.Click(at(764 + 19, 3 + 19));  // the close button's centre
  settle();
  input.Click(at(18 + 5, 158 + 8));  // the check box
  settle();
  // x 318 lies inside the check box's 367 px bounds but past its text; the click still counts.
  input.Click(at(18 + 300, 158 + 8));  // the check box's bounds, right of its text
  settle();
  EXPECT_EQ(calls, (std::vector<std::string>{"CloseBtnClick", "chkOnlyMouseClick", "chkOnlyMouseClick"}));
  EXPECT_TRUE(std::find(formChanges.begin(), formChanges.end(), TChange::RequestMove) == formChanges.end());
  // Typing into the one-letter field replaces its letter, in lower case.
  win.edt1.SetText("z");
  input.Click(at(479 + 10, 76 + 10));
  settle();
  input.Key("q", true);
  settle();
  EXPECT_EQ(win.edt1.Text(), "q");
  EXPECT_EQ(Find<QLineEdit>(view, "edt1")->text(), "q");
  input.Key("1");
  settle();
  EXPECT_EQ(win.edt1.Text(), "1");
  EXPECT_EQ(Find<QLineEdit>(view, "edt1")->text(), "1");

  // 400,470 lies in no control, so this click must produce a RequestMove.
  input.Click(at(400, 470));  // the background
  settle();
  EXPECT_FALSE(std::find(formChanges.begin(), formChanges.end(), TChange::RequestMove) == formChanges.end());
}

TEST_F(QtViewFixture, ScreenshotShowsTheModelsDrawing) {
  QtFormView view(win.form);
  win.form.Show();
  TTempFolder temp;
  ASSERT_TRUE(GrabToPng(view, temp.Path("panel.png")));
  QImage shot(QString::fromStdString(temp.Path("panel.png")));
  ASSERT_EQ(shot.size(), QSize(805, 498));
  EXPECT_EQ(shot.pixelColor(400, 470), ToQColor(15454649));         // the panel
  // The centre lies on the cross (see the face drawing), drawn in the not-hot colour.
  EXPECT_EQ(shot.pixelColor(764 + 19, 3 + 19), ToQColor(6313443));  // the cross at the button's centre
  // 3 px in from the left edge lies outside the cross, which spans 10 to 28.
  EXPECT_EQ(shot.pixelColor(764 + 3, 3 + 19), ToQColor(5326797));   // the button's face beside it

  // Drawing on an image adds to what it shows; clearing drops it all.
  auto line = [](int x, int y, int toX, TColor color) {
    // Each call yields a drawing step: a 3 px horizontal line at height y from x to toX.
    return [=](TCanvas& c) {
      c.Pen.Color = color;
      c.Pen.Width = 3;
      c.MoveTo(x, y);
      c.LineTo(toX, y);
    };
  };
  // Form coordinates: the image's origin 470,182 plus x 50, which both lines cover (they run from
  // 10 to 100), at image heights 20 and 40.
  const QPoint first(470 + 50, 182 + 20), second(470 + 50, 182 + 40);
  win.imgDraw.Draw(line(10, 20, 100, 0xFF0000));
  QImage drawn = view.grab().toImage();
  EXPECT_EQ(drawn.pixelColor(first), ToQColor(0xFF0000));
  win.imgDraw.Draw(line(10, 40, 100, 0x0000FF));
  drawn = view.grab().toImage();
  // The second drawing keeps the first.
  EXPECT_EQ(drawn.pixelColor(first), ToQColor(0xFF0000));
  EXPECT_EQ(drawn.pixelColor(second), ToQColor(0x0000FF));
  win.imgDraw.ClearPicture();
  win.imgDraw.Draw(line(10, 40, 100, 0x00FF00));
  drawn = view.grab().toImage();
  // After clearing, the first line's spot shows the panel colour behind the image.
  EXPECT_EQ(drawn.pixelColor(first), ToQColor(15454649));
  EXPECT_EQ(drawn.pixelColor(second), ToQColor(0x00FF00));
}

TEST_F(QtViewFixture, TrayIconIsRefusedWithoutANotificationArea) {
  TTrayIcon tray;
  TPopupMenu menu;
  TMenuItem show(menu, "MenuShow", "&Show");
  TMenuItem stop(menu, "MenuStopservice", "&Stop service");
  show.SetDefault(true);
  tray.PopupMenu = &menu;
  tray.SetHint("Tablet Service");
  QtTrayView view(tray);
  EXPECT_EQ(view.Menu().actions().size(), 2);
  // The menu item set as default becomes the menu's default action.
  EXPECT_EQ(view.Menu().defaultAction()->text(), "&Show");
  EXPECT_EQ(view.Icon().toolTip(), "Tablet Service");
  tray.SetEnabled(true);
  // Enabling takes effect only where a notification area exists, so the test holds either way.
  EXPECT_EQ(tray.Enabled(), QSystemTrayIcon::isSystemTrayAvailable());
  stop.SetCaption("&Quitter");
  // Renaming a model item relabels its action in place.
  EXPECT_EQ(view.Menu().actions()[1]->text(), "&Quitter");
}

// The program's windows are found by other processes through WM_CLASS and
// WM_NAME, also while hidden.
TEST_F(QtViewFixture, HiddenWindowCarriesItsClassAndText) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (QGuiApplication::platformName() != "xcb" || x11 == nullptr) GTEST_SKIP() << "no X11 display";
  win.form.SetCaption("17fd6b14-01d9-0485-c2d0-e90816022a7a");
  QtFormView view(win.form);
  // Changing the flags after the view exists may recreate the native window; the properties must
  // still be present.
  win.form.SetStayOnTop(false);  // new flags, possibly a new native window
  EXPECT_FALSE(view.isVisible());
  xcb_connection_t* c = x11->connection();
  // Reads up to 256 four-byte units of any type; a missing reply gives an empty string, and the
  // reply is released with free.
  auto read = [&](xcb_atom_t atom) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c,
                               xcb_get_property(c, 0, static_cast<xcb_window_t>(view.winId()), atom,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                               nullptr);
    std::string value;
    if (reply != nullptr) {
      value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                   static_cast<size_t>(xcb_get_property_value_length(reply)));
      free(reply);
    }
    return value;
  };
  QCoreApplication::processEvents();
  // Instance name, then class name, each followed by NUL: 17 + 1 + 18 + 1 = 37 bytes, in the order
  // given to the form's constructor.
  EXPECT_EQ(read(XCB_ATOM_WM_CLASS), std::string("VidedaDozavorMain\0TVidedaDozavorMain\0", 37));
  EXPECT_EQ(read(XCB_ATOM_WM_NAME), "17fd6b14-01d9-0485-c2d0-e90816022a7a");
}

TEST(QtFonts, WindowsNamesFallBackToInstalledFamilies) {
  TestApp();
  // Windows face names and the empty name must each resolve to an installed family.
  for (const char* name : {"MS Shell Dlg 2", "MS Sans Serif", "\xE9\xBB\x91\xE4\xBD\x93", "Arial", ""}) {
    EXPECT_TRUE(QFontDatabase::hasFamily(ResolveFontFamily(name))) << name;
    // Chinese captions need a Simplified Chinese face among the font's families.
    bool chinese = false;
    // At least one of the families the converted font carries must cover Simplified Chinese.
    for (const QString& family : ToQFont(TFont{name}).families()) {
      chinese = chinese || QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
    }
    EXPECT_TRUE(chinese) << name;
  }
}

}  // namespace
}  // namespace vd
