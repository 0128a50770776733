/*
 * Tests TButtonManager, which turns a tablet's key-state bitmask into keyboard and mouse events,
 * repeats the last pressed key while it is held, and keeps a per-model key table in a file. Each
 * test builds a manager through the rig and usually calls LoadKeys to fill the table. It then
 * hands masks over with KeyStatesChanged and runs the posted work on the simulated main loop
 * before reading the recorded events. Repeat timing is driven by advancing the loop's virtual
 * clock. The table tests cover the two-byte slot layout, the default files written on first use,
 * short files, and where the file goes when the program folder cannot take it.
 */
#include "keys/ButtonManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/FileStore.h"
#include "keys/ButtonManagerFixture.h"
#include "keys/InputEvents.h"
#include "keys/KeyList.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
namespace F = InputFlags;
using Bytes = std::vector<uint8_t>;

// Grows a list of leading bytes to a full key table, filling the rest with zeros; resize would
// also cut off anything past kKeyTableBytes.
Bytes Padded(Bytes bytes) {
  bytes.resize(kKeyTableBytes, 0);
  return bytes;
}

// The whole table an R701 must write on first use; it is compared byte for byte, both in memory
// and as read back from the file.
const Bytes kR701Defaults =
    Padded({0x00, 0x42, 0x00, 0x45, 0x01, 0xBD, 0x01, 0xBB, 0x00, 0xDB, 0x00, 0xDD, 0x00, 0x05,
            0x00, 0x09, 0x00, 0x06, 0x00, 0x20, 0x01, 0x00, 0x02, 0x00, 0x01, 0x1D, 0x00, 0x02});
// The R703's first-use table, also expected in the user folder when the program folder is missing.
const Bytes kR703Defaults = Padded({0x04, 0x00, 0x02, 0x00, 0x00, 0x20, 0x00, 0x09, 0x01, 0x1D, 0x00, 0x02});

// Copies the manager's whole table out so two states can be compared with ==; KeyData must point
// at kKeyTableBytes readable bytes.
Bytes Table(TButtonManager& m) { return Bytes(m.KeyData(), m.KeyData() + kKeyTableBytes); }

class ButtonManager : public testing::Test {
 protected:
  // Hands a key report's mask over and runs what it posted to the main loop.
  void Keys(TButtonManager& m, uint32_t mask) {
    m.KeyStatesChanged(mask);
    // RunPending does not move the virtual clock, so a repeat timer started by this report counts
    // from the moment of the call.
    rig.loop.RunPending();
  }
  // Returns the events recorded since the last Sent or Take and clears them, so each check sees
  // only what the step before it produced.
  TEvents Sent() { return Take(rig.input); }

  // Holds the simulated input, main loop, folders and temporary directory that every test here
  // shares.
  TButtonManagerRig rig;
};

// ---- Key states -------------------------------------------------------------

struct TKeyStateCase {
  std::string name;
  std::string model;
  // Mask handed over first; its events are thrown away so that only the change to after is
  // checked.
  uint32_t before;
  uint32_t after;
  // Events for the change from before to after, in the exact order they must be sent.
  TEvents expected;
};

class KeyStateCases : public ButtonManager, public testing::WithParamInterface<TKeyStateCase> {};

TEST_P(KeyStateCases, SendsTheChangedKeysInBitOrder) {
  const TKeyStateCase& c = GetParam();
  auto m = rig.Make(c.model);
  m->LoadKeys();
  Keys(*m, c.before);
  // Drops what the first mask sent.
  Sent();
  Keys(*m, c.after);
  EXPECT_EQ(Sent(), c.expected);
  Keys(*m, c.after);  // the same mask again does nothing
  EXPECT_EQ(Sent(), TEvents{});
}

// Bits are walked from low to high, so in the first case bit 1's release comes before the presses
// of bits 2 and 9. Bits 14 to 31 (0xFFFFC000) send nothing on the R701. On the R703, bit 5 has no
// slot, and bit 1 gives Shift alone. On the R700, 0x3FFF sets bits 0 to 13, yet only bit 12 sends
// anything: Ctrl then Z, without any usage having been set.
INSTANTIATE_TEST_SUITE_P(
    ButtonManager, KeyStateCases,
    testing::Values(
        // R701: bit 1 Space, bit 2 Alt alone, bit 9 "B".
        TKeyStateCase{"ReleaseBeforePressInBitOrder",
                      "R701",
                      1u << 1,
                      (1u << 2) | (1u << 9),
                      {KeyUp(Vk::Space), KeyDown(Vk::Alt), KeyDown('B')}},
        TKeyStateCase{"WheelAndMouseSlots",
                      "R701",
                      0,
                      (1u << 4) | (1u << 5) | (1u << 13),
                      {Mouse(F::Wheel, -121), Mouse(F::Wheel, 120), Mouse(F::RightDown)}},
        TKeyStateCase{"HighBitsAreRememberedOnly", "R701", 0, 0xFFFFC000u, {}},
        TKeyStateCase{"R703KeyBitWithoutSlot", "R703", 0, 1u << 5, {}},
        TKeyStateCase{"R703ShiftAlone", "R703", 0, 1u << 1, {KeyDown(Vk::Shift)}},
        TKeyStateCase{
            "OtherModelHasOnlyTheSelfDefineKey", "R700", 0, 0x3FFF, {KeyDown(Vk::Ctrl), KeyDown('Z')}}),
    [](const auto& info) { return info.param.name; });

TEST_F(ButtonManager, UndefinedSlotsAndKeyBitsAreIgnored) {
  auto m = rig.Make("R701");
  m->LoadKeys();
  // Slot of bit 3 cleared to code 0 with no modifiers, so its press and release must send nothing;
  // bit 14 has no slot at all.
  m->SetKey(m->FindSlot(3), 0, 0);
  EXPECT_EQ(m->FindSlot(14), -1);
  Keys(*m, 1u << 3);
  Keys(*m, 0);
  EXPECT_EQ(Sent(), TEvents{});
}

// ---- The self-define key ------------------------------------------------------

struct TSelfDefineCase {
  std::string name;
  // Index into the letter table that the self-define key types from.
  uint8_t usage;
  // Bit 0 is Ctrl, bit 1 Shift, bit 2 Alt; higher bits are ignored.
  uint8_t modifiers;
  TEvents press;
  TEvents release;
};

class SelfDefineCases : public ButtonManager, public testing::WithParamInterface<TSelfDefineCase> {};

TEST_P(SelfDefineCases, KeyBit12SendsTheSelfDefineKey) {
  const TSelfDefineCase& c = GetParam();
  auto m = rig.Make("R703");  // key bit 12 has no slot here and acts all the same
  m->KeyUsage = c.usage;
  m->KeyModifiers = c.modifiers;
  Keys(*m, 1u << 12);
  EXPECT_EQ(Sent(), c.press);
  Keys(*m, 0);
  EXPECT_EQ(Sent(), c.release);
  Keys(*m, 1u << 12);
  rig.loop.AdvanceBy(1950);  // repeats at 1000, 1100, ..., 1900 ms
  // One first press, plus ten repeats at 1000 to 1900 ms, each a release followed by a press;
  // cases with empty lists expect zero.
  EXPECT_EQ(Sent().size(), c.press.size() + 10 * (c.release.size() + c.press.size()));
}

// Usage 29 is 'z' and 4 is 'a'. With modifiers 6, Shift and Alt go down in that order and come up
// in that same order after the key. 39 is '0', and the bits in 0xF8 add nothing. The letter
// table's last stretch starts at 44 with 13 characters, so it ends at 56: usage 57 and usage 255
// lie beyond it and send nothing.
INSTANTIATE_TEST_SUITE_P(
    ButtonManager, SelfDefineCases,
    testing::Values(
        TSelfDefineCase{"CtrlZ", 29, 1, {KeyDown(Vk::Ctrl), KeyDown('Z')}, {KeyUp('Z'), KeyUp(Vk::Ctrl)}},
        TSelfDefineCase{"ShiftAndAltGoDownInThatOrder",
                        4,
                        6,
                        {KeyDown(Vk::Shift), KeyDown(Vk::Alt), KeyDown('A')},
                        {KeyUp('A'), KeyUp(Vk::Shift), KeyUp(Vk::Alt)}},
        TSelfDefineCase{"DigitWithUnusedModifierBits", 39, 0xF8, {KeyDown('0')}, {KeyUp('0')}},
        // "~" marks a usage without a letter; it is typed on the grave key, Shift dropped.
        TSelfDefineCase{"UsageWithoutLetter", 50, 0, {KeyDown(0xC0)}, {KeyUp(0xC0)}},
        TSelfDefineCase{"UsageBeyondTheLetterTable", 57, 1, {}, {}},
        TSelfDefineCase{"LargestUsage", 255, 7, {}, {}}),
    [](const auto& info) { return info.param.name; });

// ---- Repeat ---------------------------------------------------------------------

TEST_F(ButtonManager, HeldKeyRepeatsAfterOneSecondThenEvery100Ms) {
  auto m = rig.Make("R701");
  m->LoadKeys();
  Keys(*m, 1u << 0);  // Tab
  EXPECT_EQ(Sent(), TEvents{KeyDown(Vk::Tab)});
  // One millisecond short of the first repeat; the next millisecond brings a release and then a
  // press.
  rig.loop.AdvanceBy(999);
  EXPECT_EQ(Sent(), TEvents{});
  rig.loop.AdvanceBy(1);
  EXPECT_EQ(Sent(), (TEvents{KeyUp(Vk::Tab), KeyDown(Vk::Tab)}));
  rig.loop.AdvanceBy(99);
  EXPECT_EQ(Sent(), TEvents{});
  rig.loop.AdvanceBy(1);
  EXPECT_EQ(Sent(), (TEvents{KeyUp(Vk::Tab), KeyDown(Vk::Tab)}));
  // 300 ms more gives repeats at 1200, 1300 and 1400 ms, two events each.
  rig.loop.AdvanceBy(300);
  EXPECT_EQ(Sent().size(), 6u);
  Keys(*m, 0);
  EXPECT_EQ(Sent(), TEvents{KeyUp(Vk::Tab)});
  // After the release, no repeat fires however long the clock runs.
  rig.loop.AdvanceBy(5000);
  EXPECT_EQ(Sent(), TEvents{});
}

TEST_F(ButtonManager, ANewPressRearmsAndAnyDefinedReleaseStops) {
  auto m = rig.Make("R701");
  m->LoadKeys();
  // Bit 5 now has no definition, so its press and release send nothing.
  m->SetKey(m->FindSlot(5), 0, 0);  // key bit 5 without definition
  Keys(*m, 1u << 0);                // Tab
  rig.loop.AdvanceBy(500);
  Keys(*m, (1u << 0) | (1u << 9));  // "B" takes over the repeat
  Keys(*m, (1u << 0) | (1u << 9) | (1u << 5));
  Sent();
  // B went down at 500 ms, so its first repeat is due at 1500 ms, not at 1000 ms when Tab's would
  // have been; after 999 ms the clock stands at 1499.
  rig.loop.AdvanceBy(999);
  EXPECT_EQ(Sent(), TEvents{});
  rig.loop.AdvanceBy(1);
  EXPECT_EQ(Sent(), (TEvents{KeyUp('B'), KeyDown('B')}));
  Keys(*m, (1u << 0) | (1u << 9));  // an undefined key's release changes nothing
  rig.loop.AdvanceBy(100);
  EXPECT_EQ(Sent(), (TEvents{KeyUp('B'), KeyDown('B')}));
  Keys(*m, 1u << 9);  // Tab's release stops the repeat of "B"
  EXPECT_EQ(Sent(), TEvents{KeyUp(Vk::Tab)});
  rig.loop.AdvanceBy(2000);
  EXPECT_EQ(Sent(), TEvents{});
}

TEST_F(ButtonManager, CallsPostedBeforeTheManagerIsGoneDoNothing) {
  auto m = rig.Make("R701");
  // Set directly instead of loaded, so no file is touched.
  m->SetKey(m->FindSlot(0), 0, Vk::Tab);
  m->KeyStatesChanged(1u << 0);
  m.reset();
  // The one posted call still runs after the manager is gone, but it injects nothing.
  EXPECT_EQ(rig.loop.RunPending(), 1u);
  EXPECT_EQ(Sent(), TEvents{});
}

// ---- Held keys --------------------------------------------------------------------

TEST_F(ButtonManager, WhatIsHeldIsReleasedWhenTheTabletGoesTheTableChangesOrTheManagerEnds) {
  struct TCase {
    const char* name;
    std::function<void(std::unique_ptr<TButtonManager>&)> end;
  };
  // Four ways that held keys end. Each must release Tab and then Ctrl, stop the repeat, and leave
  // the manager treating both keys as up.
  const TCase cases[] = {
      {"the tablet unplugged", [](auto& m) { m->ResetKeyStates(); }},
      {"the table saved after an edit", [](auto& m) { m->ReleaseHeldKeys(); }},
      {"a tablet of the model arrives", [](auto& m) { m->LoadKeys(); }},
      {"the program ends", [](auto& m) { m.reset(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = rig.Make("R701");
    m->LoadKeys();
    Keys(*m, (1u << 0) | (1u << 3));  // Tab, Ctrl alone
    // Exactly at the first repeat, so a repeat is in progress when the keys end.
    rig.loop.AdvanceBy(1000);         // repeating
    Sent();
    c.end(m);
    EXPECT_EQ(Sent(), (TEvents{KeyUp(Vk::Tab), KeyUp(Vk::Ctrl)}));
    rig.loop.AdvanceBy(3000);
    EXPECT_EQ(Sent(), TEvents{});  // the repeat stopped
    // A destroyed manager cannot take another mask.
    if (!m) continue;
    Keys(*m, 0);  // the keys let go on the tablet: already up
    EXPECT_EQ(Sent(), TEvents{});
  }
}

TEST_F(ButtonManager, AfterTheTabletWentItsPendingReportsAreDroppedAndKeysStartUp) {
  auto m = rig.Make("R701");
  m->LoadKeys();
  Keys(*m, 1u << 0);
  m->KeyStatesChanged((1u << 0) | (1u << 9));  // handed over, not yet handled
  m->ResetKeyStates();
  rig.loop.RunPending();
  // The KeyDown comes from the first report, which was not yet taken, and the KeyUp comes with the
  // reset; the posted Tab-and-B report adds nothing, so no B appears.
  EXPECT_EQ(Sent(), (TEvents{KeyDown(Vk::Tab), KeyUp(Vk::Tab)}));
  Keys(*m, 1u << 0);  // the next tablet's first report: a press
  // The reset left every key up, so Tab counts as a new press.
  EXPECT_EQ(Sent(), TEvents{KeyDown(Vk::Tab)});
}

TEST_F(ButtonManager, AReleaseSendsWhatThePressSent) {
  auto m = rig.Make("R701");
  m->LoadKeys();
  Keys(*m, (1u << 0) | (1u << 12));  // Tab; the self-define key Ctrl+Z
  Sent();
  m->SetKey(m->FindSlot(0), 0, 0);  // changed while held
  m->KeyUsage = 4;                  // "a"
  Keys(*m, 0);
  // Releases follow bit order, Tab then the self-define key, whose keys come up Z then Ctrl. Each
  // release matches what its press sent, not the slot or usage as changed.
  EXPECT_EQ(Sent(), (TEvents{KeyUp(Vk::Tab), KeyUp('Z'), KeyUp(Vk::Ctrl)}));
}

// ---- The table and its file ----------------------------------------------------

TEST_F(ButtonManager, SlotsHoldModifiersLowAndTheCodeHigh) {
  auto m = rig.Make("R701");
  // Modifiers go in the low byte and the code in the high byte, so GetKey reads 0xBB01. Slot 3
  // occupies bytes 6 and 7.
  m->SetKey(3, TKeyDefinition::kCtrl, 0xBB);
  EXPECT_EQ(m->GetKey(3), 0xBB01);
  EXPECT_EQ(m->KeyData()[6], 0x01);
  EXPECT_EQ(m->KeyData()[7], 0xBB);
  // Slot 31 is the last of 32 in the 64-byte table; slot 32 is out of range, so SetKey changes
  // nothing and GetKey returns 0.
  m->SetKey(31, 1, 2);
  const Bytes before = Table(*m);
  m->SetKey(32, 1, 2);
  EXPECT_EQ(Table(*m), before);
  EXPECT_EQ(m->GetKey(31), 0x0201);
  EXPECT_EQ(m->GetKey(32), 0);
}

TEST_F(ButtonManager, FirstUseWritesTheModelsDefaults) {
  for (const auto& [model, bytes] : {std::pair{"R701", kR701Defaults}, std::pair{"R703", kR703Defaults}}) {
    auto m = rig.Make(model);
    m->LoadKeys();
    EXPECT_EQ(Table(*m), bytes) << model;
    // The file is the model name plus Def.bin in the program folder, which the rig sets up as prog
    // under the temporary directory.
    EXPECT_EQ(m->FileName(), rig.tmp.Path(std::string("prog/") + model + "Def.bin"));
    EXPECT_EQ(ReadWholeFile(m->FileName()), bytes) << model;
  }
}

TEST_F(ButtonManager, AModelWithoutSlotsTouchesNoFile) {
  for (const std::string model : {"R700", ""}) {
    auto m = rig.Make(model);
    m->LoadKeys();
    m->LoadDefaultKeys();
    // R700 and an empty model have no slots: the table stays 64 zero bytes, and neither load
    // writes a file.
    EXPECT_EQ(Table(*m), Bytes(64, 0));
  }
  EXPECT_TRUE(fs::is_empty(rig.tmp.Path("prog")));
}

TEST_F(ButtonManager, LoadsWholeSlotsOfTheFileAndKeepsTheRest) {
  struct {
    size_t size;
    size_t slotsRead;
  } const cases[] = {{100, 32}, {64, 32}, {5, 2}, {1, 0}, {0, 0}};
  for (const auto& c : cases) {
    Bytes file(c.size);
    for (size_t i = 0; i < c.size; ++i) file[i] = static_cast<uint8_t>(0x80 + i);
    ASSERT_TRUE(WriteFileAtomically(rig.tmp.Path("prog/R703Def.bin"), file));
    auto m = rig.Make("R703");
    // Every slot is filled first, so slots the file does not cover can be told from zeroed ones.
    for (size_t s = 0; s < 32; ++s) m->SetKey(s, 0x11, 0x22);
    m->LoadKeys();
    for (size_t s = 0; s < 32; ++s) {
      // Slot s is little-endian from bytes 2s and 2s+1; for example, slot 0 of a file of two or
      // more bytes is 0x80 | 0x81 << 8 = 0x8180.
      const uint16_t expected = s < c.slotsRead ? uint16_t(file[2 * s] | (file[2 * s + 1] << 8)) : 0x2211;
      EXPECT_EQ(m->GetKey(s), expected) << "size " << c.size << " slot " << s;
    }
  }
}

TEST_F(ButtonManager, AnUnreadableFileLeavesTheTableAndIsNotReplaced) {
  auto m = rig.Make("R701");
  // A directory in the file's place cannot be read, and LoadKeys neither changes the table nor
  // writes defaults over it.
  fs::create_directories(rig.tmp.Path("prog/R701Def.bin/inner"));  // a folder where the file should be
  m->SetKey(0, 1, 0x41);
  const Bytes before = Table(*m);
  m->LoadKeys();
  EXPECT_EQ(Table(*m), before);
  EXPECT_TRUE(fs::is_directory(rig.tmp.Path("prog/R701Def.bin")));
}

TEST_F(ButtonManager, AReadOnlyProgramFolderSendsTheFileToTheUserFolder) {
  // The program folder does not exist, so both the first-use file and the saved table go to the
  // user folder.
  rig.system.SetFolders(rig.tmp.Path("missing"), rig.tmp.Path("user"));
  auto m = std::make_unique<TButtonManager>(rig.input, rig.loop, rig.system);
  m->SetModel("R703");
  m->LoadKeys();
  EXPECT_EQ(m->FileName(), rig.tmp.Path("user/R703Def.bin"));
  EXPECT_EQ(ReadWholeFile(m->FileName()), kR703Defaults);
  m->SetKey(2, 0, 0x41);
  EXPECT_TRUE(m->SaveKeys());

  auto again = std::make_unique<TButtonManager>(rig.input, rig.loop, rig.system);
  again->SetModel("R703");
  again->LoadKeys();
  // A second manager reads back the saved slot 2: code 0x41 high, no modifiers.
  EXPECT_EQ(again->GetKey(2), 0x4100);
}

TEST_F(ButtonManager, AFailedSaveKeepsTheOldFileAndReportsIt) {
  auto m = rig.Make("R701");
  m->LoadKeys();
  // Neither folder takes a file: the program folder is gone, the user folder lies below a file.
  ASSERT_TRUE(WriteFileAtomically(rig.tmp.Path("plain"), Bytes{1}));
  // The program folder does not exist, and the user folder would have to lie under a plain file.
  rig.system.SetFolders(rig.tmp.Path("gone"), rig.tmp.Path("plain/user"));
  m->SetKey(0, 0, 0x41);
  EXPECT_FALSE(m->SaveKeys());
  // The file written by LoadKeys still holds the defaults.
  EXPECT_EQ(ReadWholeFile(rig.tmp.Path("prog/R701Def.bin")), kR701Defaults);
  // The edit in memory survives the failed save.
  EXPECT_EQ(m->GetKey(0), 0x4100);
}

}  // namespace
}  // namespace vd
