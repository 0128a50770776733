#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Main.h"
#include "backends/sim/SimRegistry.h"
#include "backends/sim/SimText.h"
#include "support/SimPlatform.h"
#include "support/TempFolder.h"
#include "ui/qt/QtFormView.h"
#include "ui/qt/QtGraphics.h"
#include "ui/qt/QtTestApp.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

// Text drawn this close to a control's edge looks cut off.
constexpr int kTextMargin = 1;

std::string Describe(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// The panel in every language of its list, on the real views with the fonts
// the set-up installs: a text that does not fit its control, or a control
// whose text pushes it into its neighbour, is a fault of the layout or of
// the translation.
class PanelLanguages : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    const fs::path shipped = fs::read_symlink("/proc/self/exe").parent_path();
    for (const char* name : {"LanSetup.ini", "TabletLan.txt"})
      fs::copy_file(shipped / name, folder.Path(name));
    sim.system.SetFolders(folder.Root(), folder.Path("user"));
    sim.desktop.SetMonitors(layouts::kPrimaryLeft);
    sim.platform.registry = &registry;
    sim.platform.text = &text;
    main = std::make_unique<TVidedaDozavorMain>(sim.platform);
    main->FormCreate();
    view = std::make_unique<QtFormView>(*main);
    main->MenuShowClick();
    // Everything that may carry text, at its widest: the buttons of a tablet
    // that has them, the longest version line, the trim at an end.
    main->btnRotation.Show();
    main->btnSetKeys.Show();
    main->lblVer.SetCaption("SVer: 3.5.3.1015  HVer: 1806 R701");
    main->trckbr1.SetPosition(-255);
  }
  void TearDown() override {
    view.reset();
    main.reset();
  }

  QWidget* ViewOf(const TControl& c) { return view->findChild<QWidget*>(QString::fromStdString(c.Name())); }
  // Every control below the panel, parents first.
  static void Collect(TControl& c, std::vector<TControl*>& into) {
    for (TControl* child : c.Controls()) {
      into.push_back(child);
      Collect(*child, into);
    }
  }
  static bool Contains(const TControl& ancestor, const TControl& c) {
    for (const TControl* p = c.Parent(); p != nullptr; p = p->Parent()) {
      if (p == &ancestor) return true;
    }
    return false;
  }

  // Each text inside its control, as the control's view shows it.
  void ExpectTextsFit(TControl& c, QWidget& w) {
    const std::string where = c.Name() + " \"" + c.Caption() + "\"";
    if (c.OwnerDrawn()) {
      TCanvas canvas;
      c.Paint(canvas);
      for (const TDrawCommand& d : canvas.Commands()) {
        if (d.Kind != TDrawCommand::TKind::TextRect || d.Text.empty()) continue;
        const QRect text = TextBounds(d.Font, d.Rect, d.Text, d.TextFlags);
        // A text that may run on (an auto-size label) widens the view instead.
        const QRect room = (d.TextFlags & TextFlags::NoClip) != 0
                               ? QRect(QPoint(0, 0), w.size())
                               : QRect(d.Rect.Left, d.Rect.Top, d.Rect.Width, d.Rect.Height);
        const int margin = c.Kind() == TControlKind::FlatButton ? kTextMargin : 0;
        EXPECT_TRUE(room.adjusted(margin, 0, -margin, 0).contains(text))
            << where << ": text " << Describe(text) << " in " << Describe(room);
      }
    } else if (auto* box = qobject_cast<QCheckBox*>(&w)) {
      QStyleOptionButton option;
      option.initFrom(box);
      option.text = box->text();
      const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
      const QRect text = box->fontMetrics().boundingRect(contents, Qt::TextShowMnemonic, box->text());
      EXPECT_TRUE(contents.contains(text))
          << where << ": text " << Describe(text) << " in " << Describe(contents);
    } else if (auto* combo = qobject_cast<QComboBox*>(&w)) {
      QStyleOptionComboBox option;
      option.initFrom(combo);
      const QRect field =
          combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
      for (int i = 0; i < combo->count(); ++i) {
        EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->itemText(i)), field.width())
            << c.Name() << " item \"" << combo->itemText(i).toStdString() << "\"";
      }
    }
  }

  // No two controls meet unless one holds the other; pictures lie under the
  // controls by design.
  void ExpectNoOverlaps(const std::vector<TControl*>& controls) {
    std::vector<std::pair<TControl*, QRect>> placed;
    for (TControl* c : controls) {
      QWidget* w = ViewOf(*c);
      if (w == nullptr || !c->Showing() || c->Kind() == TControlKind::Image) continue;
      placed.emplace_back(c, QRect(w->mapTo(view.get(), QPoint(0, 0)), w->size()));
    }
    for (size_t i = 0; i < placed.size(); ++i) {
      for (size_t j = i + 1; j < placed.size(); ++j) {
        const auto& [a, ra] = placed[i];
        const auto& [b, rb] = placed[j];
        if (Contains(*a, *b) || Contains(*b, *a)) continue;
        EXPECT_FALSE(ra.intersects(rb))
            << a->Name() << " " << Describe(ra) << " meets " << b->Name() << " " << Describe(rb);
      }
    }
  }

  TTempFolder folder;
  TSimPlatform sim;
  SimRegistry registry;
  SimText text;
  std::unique_ptr<TVidedaDozavorMain> main;
  std::unique_ptr<QtFormView> view;
};

TEST_F(PanelLanguages, EveryTextFitsItsControlInEveryLanguage) {
  const fs::path shots = VD_SCREENSHOT_FOLDER;
  fs::create_directories(shots);
  std::vector<TControl*> controls;
  Collect(*main, controls);
  for (int language = 0; language < static_cast<int>(kLanguageList.size()); ++language) {
    SCOPED_TRACE(kLanguageList[static_cast<size_t>(language)]);
    main->CBLanguage.UserSelect(language);  // relabels the open panel at once
    ASSERT_EQ(main->Language->LanguageIndex, language);
    for (const std::string& status : {main->FoundText, main->NotFoundText}) {
      main->pnlFound.SetCaption(status);
      ExpectTextsFit(main->pnlFound, *ViewOf(main->pnlFound));
    }
    for (TControl* c : controls) {
      QWidget* w = ViewOf(*c);
      ASSERT_NE(w, nullptr) << c->Name();
      if (c->Showing()) ExpectTextsFit(*c, *w);
    }
    ExpectNoOverlaps(controls);
    const std::string name = "panel-" + std::to_string(language) + ".png";
    EXPECT_TRUE(GrabToPng(*view, (shots / name).string())) << name;
  }
}

}  // namespace
}  // namespace vd
