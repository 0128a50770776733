/*
 * Exercises behaviour shared by all controls: property setters that send an observer a TChange
 * only when a value really changes, and panels that pass their font to children and drop them when
 * they are destroyed. It also checks which changes run each widget's OnClick or OnChange handler,
 * programmatic ones or only the user's. The combo box and edit tests cover how text, item index,
 * list style, character case and maximum length interact.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/TrackBar.h"

namespace vd {
namespace {

// Collects every TChange a control reports, so a test can compare the exact sequence.
struct Recorder {
  std::vector<TChange> changes;
  void Watch(TControl& c) {
    c.SetObserver([this](TChange ch) { changes.push_back(ch); });
  }
};

TEST(Control, NotifiesOnlyRealChanges) {
  TLabel label(nullptr, "lbl");
  Recorder r;
  r.Watch(label);
  struct Case {
    std::function<void()> set;
    TChange expected;
  };
  const std::vector<Case> cases = {
      {[&] { label.SetBounds(8, 5, 54, 16); }, TChange::Bounds},
      {[&] { label.SetCaption("Ver: 3.5.1"); }, TChange::Caption},
      {[&] { label.SetVisible(false); }, TChange::Visible},
      {[&] { label.SetEnabled(false); }, TChange::Enabled},
      {[&] { label.SetColor(15454649); }, TChange::Color},
      {[&] { label.SetFontColor(kClRed); }, TChange::Font},
      {[&] { label.SetHint("Tablet Service"); }, TChange::Hint},
  };
  // Each setter runs twice: the first call must report exactly its own change kind, and the
  // second, with the value unchanged, must report nothing.
  for (const Case& c : cases) {
    r.changes.clear();
    c.set();
    EXPECT_EQ(r.changes, std::vector<TChange>{c.expected});
    r.changes.clear();
    c.set();  // the same value again
    EXPECT_TRUE(r.changes.empty());
  }
  EXPECT_EQ(label.Bounds(), (TRect{8, 5, 54, 16}));
  EXPECT_EQ(label.Caption(), "Ver: 3.5.1");
}

TEST(Control, ChildrenInheritFontAndLeaveTheirParent) {
  TPanel panel(nullptr, "pnlMain");
  Recorder inheritor, owner;
  {
    TLabel plain(&panel, "lbl1");
    TLabel own(&panel, "lbl2");
    // lbl2 has its own font, so the panel's later font change skips it, while lbl1, still
    // inheriting, takes the new name and reports one Font change.
    own.SetFont({"Arial", 96, true, kClWhite});
    inheritor.Watch(plain);
    owner.Watch(own);
    EXPECT_EQ(panel.Controls(), (std::vector<TControl*>{&plain, &own}));

    panel.SetFontName("DejaVu Sans");
    EXPECT_EQ(plain.Font().Name, "DejaVu Sans");
    EXPECT_EQ(own.Font().Name, "Arial");
    EXPECT_EQ(inheritor.changes, std::vector<TChange>{TChange::Font});
    EXPECT_TRUE(owner.changes.empty());

    // Hiding the parent leaves the child's own Visible flag set; Showing() also takes the parent
    // into account and turns false.
    panel.Hide();
    EXPECT_TRUE(plain.Visible());
    EXPECT_FALSE(plain.Showing());
  }
  // Leaving the block destroyed both labels, which took them out of the panel's list.
  EXPECT_TRUE(panel.Controls().empty());
}

// Which changes run the handlers: check boxes, edits and track bars tell every
// change; lists tell only the user's.
TEST(Control, HandlersRunForTheChangesTheyOwn) {
  int clicks = 0, edits = 0, moves = 0, picks = 0;
  TCheckBox chk(nullptr, "chkOnlyMouse");
  chk.OnClick = [&] { ++clicks; };
  TEdit edt(nullptr, "edt1");
  edt.OnChange = [&] { ++edits; };
  TTrackBar trk(nullptr, "trckbr1");
  trk.OnChange = [&] { ++moves; };
  TComboBox cbb(nullptr, "ScreenMapping");
  cbb.OnChange = [&] { ++picks; };

  chk.SetChecked(true);
  chk.SetChecked(true);
  chk.UserClick();
  // SetChecked runs OnClick for the real change but not for the repeat, and UserClick toggles back
  // to unchecked and runs it again, giving two.
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(chk.Checked());
  chk.SetEnabled(false);
  // A disabled check box ignores UserClick, so the count stays at two.
  chk.UserClick();
  EXPECT_EQ(clicks, 2);

  edt.SetText("z");
  edt.SetText("z");
  EXPECT_EQ(edits, 1);

  trk.SetRange(-255, 255);
  trk.SetPosition(-300);  // clamped
  EXPECT_EQ(trk.Position(), -255);
  trk.UserMove(-255);
  EXPECT_EQ(moves, 1);
  // Shrinking the range to 0..10 pulls the position up from -255 to 0, and that forced move counts
  // as a change.
  trk.SetRange(0, 10);  // moves the position into the new range
  EXPECT_EQ(trk.Position(), 0);
  EXPECT_EQ(moves, 2);

  cbb.SetItems({"Virtual Desktop", "Monitor 1", "Monitor 2"});
  cbb.SetItemIndex(1);
  // SetItemIndex is a programmatic pick and runs no OnChange.
  EXPECT_EQ(picks, 0);
  cbb.UserSelect(2);
  cbb.UserSelect(7);  // no such item
  // UserSelect(2) runs OnChange, while an index past the three items is ignored and leaves index 2
  // in place.
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(cbb.ItemIndex(), 2);
  EXPECT_EQ(cbb.Text(), "Monitor 2");
}

TEST(ComboBox, ListAndEditStylesTreatTextDifferently) {
  TComboBox list(nullptr, "list");
  list.SetItems({"", "PgUp", "PgDn"});
  // In the default list style, text that matches an item selects it, text matching none clears
  // both index and text, and user typing is ignored.
  list.SetText("PgDn");
  EXPECT_EQ(list.ItemIndex(), 2);
  list.SetText("nothing");
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(list.Text(), "");
  list.UserEdit("typed");  // a pure list has no edit field
  EXPECT_EQ(list.Text(), "");

  TComboBox edit(nullptr, "cbb1");
  // In DropDown style typed text need not match an item: it clears the index and keeps the text.
  // SetText runs no OnChange, and replacing the items clears both index and text.
  edit.SetStyle(TComboBox::TStyle::DropDown);
  edit.SetItems({"", "PgUp", "PgDn"});
  int changes = 0;
  edit.OnChange = [&] { ++changes; };
  edit.SetItemIndex(1);
  edit.UserEdit("pgup");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(edit.ItemIndex(), -1);
  EXPECT_EQ(edit.Text(), "pgup");
  edit.SetText("PgUp");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(edit.Text(), "PgUp");
  edit.SetItems({"a"});
  EXPECT_EQ(edit.ItemIndex(), -1);
  EXPECT_EQ(edit.Text(), "");
}

TEST(Edit, CaseAndLengthRules) {
  struct Case {
    TEdit::TCharCase charCase;
    size_t maxLength;
    const char* typed;
    const char* shown;
  };
  // Maximum length counts characters, not bytes: two three-byte CJK characters fill a limit of 2,
  // and 0 puts no limit on "pgUp".
  const Case cases[] = {
      {TEdit::TCharCase::Lower, 1, "Q", "q"},
      {TEdit::TCharCase::Lower, 1, "qw", "q"},
      {TEdit::TCharCase::Upper, 0, "pgUp", "PGUP"},
      {TEdit::TCharCase::Normal, 2, "\xE4\xB8\xAD\xE6\x96\x87x",
       "\xE4\xB8\xAD\xE6\x96\x87"},                            // two CJK characters
      {TEdit::TCharCase::Lower, 0, "\xC3\x84Z", "\xC3\x84z"},  // only ASCII letters change case
  };
  for (const Case& c : cases) {
    TEdit e(nullptr, "edt1");
    e.SetCharCase(c.charCase);
    e.SetMaxLength(c.maxLength);
    e.UserEdit(c.typed);
    EXPECT_EQ(e.Text(), c.shown) << c.typed;
  }
  TEdit e(nullptr, "edt1");
  e.SetCharCase(TEdit::TCharCase::Lower);
  e.SetText("Z");  // the window's own text is converted too
  EXPECT_EQ(e.Text(), "z");
  std::vector<TChange> changes;
  e.SetObserver([&](TChange ch) { changes.push_back(ch); });
  e.UserEdit("Z");  // nothing new, but the field must show "z" again
  // Only a State change is reported, because the stored text stays "z".
  EXPECT_EQ(changes, std::vector<TChange>{TChange::State});
}

}  // namespace
}  // namespace vd
