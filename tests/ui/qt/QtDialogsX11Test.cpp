/*
 * Drives the key-setting and rotation windows through their Qt views, using the simulated clock,
 * event loop, desktop, input, text and system, and checks the widgets and saved screenshots in
 * each of three languages. The fixture constructor makes the application, copies the two language
 * files from the test binary's folder into a temporary root and points the system there; only
 * after that can Texts load a language. Each test builds a model window, wraps it in a QtFormView,
 * then drives either the model or the Qt widgets and reads the result back from the other side.
 * Screenshots are written under the screenshot folder and read back from disk, so their size and
 * pixel colours are checked on the saved file.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Language.h"
#include "backends/sim/SimDesktop.h"
#include "backends/sim/SimEventLoop.h"
#include "backends/sim/SimInput.h"
#include "backends/sim/SimSystem.h"
#include "backends/sim/SimText.h"
#include "core/AsciiCase.h"
#include "keys/SetKeys.h"
#include "pen/FrmSetRotation.h"
#include "support/TempFolder.h"
#include "ui/qt/QtFormView.h"
#include "ui/qt/QtGraphics.h"
#include "ui/qt/QtTestApp.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

// Pairs the short code used in trace messages and screenshot names with the numeric language id
// given to the simulated system and the loader.
struct TLanguageCase {
  const char* code;
  uint16_t id;
};
// Simplified Chinese is the built-in table; Russian has the longest texts.
constexpr TLanguageCase kLanguages[] = {{"zh", 2052}, {"ru", 1049}, {"en", 1033}};

// The key-setting and rotation windows drawn by their Qt views, as the
// program shows them, with the texts of the shipped language file. Their
// pictures go to the build folder for a person to look at.
class QtDialogs : public ::testing::Test {
 protected:
  QtDialogs() {
    TestApp();
    // The language files are taken from the running binary's own folder, found through
    // /proc/self/exe, so they must sit next to the test executable.
    const fs::path shipped = fs::read_symlink("/proc/self/exe").parent_path();
    for (const char* name : {"LanSetup.ini", "TabletLan.txt"})
      fs::copy_file(shipped / name, folder.Path(name));
    system.SetFolders(folder.Root(), "");
    fs::create_directories(kShots);
  }
  // Sets the system's default language first, then loads the same id into a fresh TLanguage and
  // returns a copy of its captions, so each call reads the copied files again.
  TAllCaption Texts(uint16_t languageId) {
    system.SetDefaultLanguageId(languageId);
    TLanguage language(system, text);
    language.LoadLanguage(languageId);
    return language.AllCaption;
  }
  static std::string Shot(const std::string& name) { return (fs::path(kShots) / (name + ".png")).string(); }
  // Looks a child widget up by object name; a missing one adds a non-fatal failure and returns
  // null, which is why callers still assert before use.
  template <typename W = QWidget>
  W* Find(QWidget& in, const char* name) {
    W* w = in.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  static constexpr const char* kShots = VD_SCREENSHOT_FOLDER;
  SimClock clock;
  SimEventLoop loop{clock};
  SimDesktop desktop{loop};
  SimInput input;
  SimText text;
  SimSystem system;
  TTempFolder folder;
};

TEST_F(QtDialogs, KeyWindowsOfBothModelsInEachLanguage) {
  for (const TSetKeysModel* model : {&SetKeysR701Model(), &SetKeysR703Model()}) {
    // Slot s takes bytes 2s (modifiers) and 2s+1 (code): slot 2 fills bytes 4 and 5. Filling them
    // from the model's defaults starts the window with every key set.
    std::array<uint8_t, kKeyTableBytes> table{};
    for (size_t slot = 0; slot < model->Keys->SlotCount; ++slot) {
      table[2 * slot] = model->Keys->Defaults[slot].Modifiers;
      table[2 * slot + 1] = model->Keys->Defaults[slot].Code;
    }
    TSetKeys window(loop, input, *model, &desktop);
    QtFormView view(window);
    window.SetKeyData(table.data());
    for (const TLanguageCase& language : kLanguages) {
      SCOPED_TRACE(std::string(model->FormName) + " " + language.code);
      const TAllCaption texts = Texts(language.id);
      // Captures texts by reference, which holds only for this iteration; Show and the grab below
      // run inside it.
      window.OnLanguageTexts = [&] { return TSetKeysTexts{texts.KeyNumberText, texts.DefaultKeyText}; };
      window.Show();
      // Key 3 being edited: every modifier and a name, which breaks the line.
      window.KeyButtons[2]->MouseDown(TMouseButton::Left, 5, 5);
      window.KeyButtons[2]->MouseUp(TMouseButton::Left, 5, 5);
      for (TCheckBox* box : {&window.chkShift, &window.chkCtrl, &window.chkAlt}) {
        box->SetChecked(true);
        box->MouseUp(TMouseButton::Left, 2, 2);
      }
      window.cbb1.UserSelect(3);
      const std::string file =
          Shot("setkeys-" + ToLowerAscii(std::string(model->Keys->Name)) + "-" + language.code);
      ASSERT_TRUE(GrabToPng(view, file));
      const QImage shot(QString::fromStdString(file));
      // The picture must match the model's client size exactly, so a translation that made the
      // window grow fails here.
      ASSERT_EQ(shot.size(), QSize(model->ClientWidth, model->ClientHeight));
      EXPECT_EQ(shot.pixelColor(0, 5), ToQColor(TSetKeys::kFrameColor));
      EXPECT_EQ(shot.pixelColor(model->AALabel1.Left + 3, model->AALabel1.Top + 3), ToQColor(kClSkyBlue));
      // The selected key is yellow, the others keep their face.
      const TPoint key3 = model->KeyButtons[2], key1 = model->KeyButtons[0];
      // Key positions are relative to Panel1, so the panel's origin is added; the offset 8,5 lands
      // inside the button's face.
      EXPECT_EQ(shot.pixelColor(model->Panel1.Left + key3.X + 8, model->Panel1.Top + key3.Y + 5),
                ToQColor(kClYellow));
      EXPECT_EQ(shot.pixelColor(model->Panel1.Left + key1.X + 8, model->Panel1.Top + key1.Y + 5),
                ToQColor(15790320));
      window.Hide();
    }
  }
}

TEST_F(QtDialogs, TheKeyBoxTakesTypingWithoutCompletionAndShowsTheNamesOwnSpelling) {
  std::array<uint8_t, kKeyTableBytes> table{};
  TSetKeys window(loop, input, SetKeysR703Model(), &desktop);
  QtFormView view(window);
  window.SetKeyData(table.data());
  window.Show();
  auto* combo = Find<QComboBox>(view, "cbb1");
  ASSERT_NE(combo, nullptr);
  // Editable with no completer: typed letters are neither completed nor replaced by a matching
  // item while typing.
  ASSERT_TRUE(combo->isEditable());
  EXPECT_EQ(combo->completer(), nullptr);
  EXPECT_EQ(combo->count(), 32);
  QTest::keyClicks(combo->lineEdit(), "pgup");
  // Lower-case typing still ends as the list's own spelling.
  EXPECT_EQ(combo->lineEdit()->text(), "PgUp");
  EXPECT_EQ(window.lblResult.Caption(), "PgUp");
  QTest::mouseClick(Find(view, "BtnUpdate"), Qt::LeftButton, {}, QPoint(59, 36));
  // Byte 1 is the code byte of slot 0, the first key, which the update writes into the working
  // copy.
  EXPECT_EQ(window.WorkingCopy()[1], 0x21);
  EXPECT_EQ(window.KeyButtons[0]->Caption(), "PgUp");

  // A click on a key button selects it and does not reach the form below,
  // whose press would start moving the window.
  std::vector<TChange> changes;
  // A RequestMove among these changes would mean the button press also reached the form.
  window.SetObserver([&](TChange c) { changes.push_back(c); });
  QTest::mouseClick(Find(view, "FlatBtn2"), Qt::LeftButton, {}, QPoint(30, 30));
  window.SetObserver(nullptr);
  EXPECT_EQ(window.SelectedKey, 2);
  EXPECT_EQ(std::count(changes.begin(), changes.end(), TChange::RequestMove), 0);
}

TEST_F(QtDialogs, RotationWindowInEachLanguage) {
  TSetRotate window(loop, &desktop);
  QtFormView view(window);
  // Gives the window a main window of the program's class whose messages are all ignored.
  window.MainWindow = desktop.CreateMessageWindow("TVidedaDozavorMain", "main", [](auto...) {});
  for (const TLanguageCase& language : kLanguages) {
    SCOPED_TRACE(language.code);
    const TAllCaption t = Texts(language.id);
    window.OnLanguageTexts = [&] {
      return TSetRotateTexts{t.RotateDirectionText, t.AndroidVersionText, t.AutoRotateText,
                             t.CurrentAngleText, t.AngleText};
    };
    // Starting from rotation 1, the two Down keys below move the selection two items, to index 3.
    window.Rotation = 1;
    window.Show();
    // "180" picked from the keyboard: the confirm button lights up.
    auto* list = Find<QComboBox>(view, "PowerOnRotateList");
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(window.PowerOnRotateList.ItemIndex(), 3);
    EXPECT_TRUE(window.BtnPowerOnModeUpdate.Enabled());
    const std::string file = Shot(std::string("rotation-") + language.code);
    ASSERT_TRUE(GrabToPng(view, file));
    const QImage shot(QString::fromStdString(file));
    ASSERT_EQ(shot.size(), QSize(666, 299));
    EXPECT_EQ(shot.pixelColor(1, 150), QColor(0xEF, 0xEF, 0xEF));  // band 16 of the gradient
    EXPECT_EQ(shot.pixelColor(0, 150), ToQColor(0x808080));
    EXPECT_EQ(shot.pixelColor(350 + 3, 178 + 36), ToQColor(TSetRotate::kActiveColor));
    window.Hide();
  }
}

}  // namespace
}  // namespace vd
