// The macro page as a user drives it in the main window over the simulated mouse: what the lists
// show, what the store holds afterwards, the message boxes of the limits, the item editors, the
// macro files through the file dialogs, and the macro memory the mouse receives on apply.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "MainWindowRig.h"
#include "buttons/FunctionCatalogue.h"
#include "macros/MacroModel.h"
#include "shell/layout/ControlIds.h"
#include "shell/pages/MacroEditor.h"
#include "shell/toolkit/Controls.h"
#include "shell/toolkit/Lists.h"
#include "shell/toolkit/MComboBox.h"
#include "shell/toolkit/MEdit.h"
#include "sim/FirmwareDecoders.h"

namespace zq {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh MainWindowRig with the macros tab open; the helpers read the macro list,
// the record list and the store back, so a test can compare what the window shows with what the
// store holds.
class MacroPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // Start has to come first: the dialog, its tab control and the language texts checked below
    // only exist after it.
    rig.Start();
    // The names and message boxes below compare language texts: they must be there.
    ASSERT_FALSE(rig.Text(351).empty());
    SelectTab(ids::kTabItemMacros);
  }

  // Clicks every tab whose item ID matches, and clicks nothing if none does. A failed ASSERT
  // returns from this helper only, so the calling test goes on unless it checks for fatal
  // failures.
  void SelectTab(int itemId) {
    ui::MTabCtrl& tabs = rig.Tabs();
    for (int i = 0; i < tabs.GetItemCount(); ++i) {
      if (tabs.GetItemID(i) == itemId) {
        ASSERT_TRUE(w().UserClick(ids::kTabCtrl, i));
      }
    }
  }

  // Each getter dereferences what GetControl returns, so it assumes the control with that ID is on
  // the dialog.
  DeviceMainDlg& w() { return *rig.dialog; }
  ui::MacroList& Macros() { return *w().GetControl<ui::MacroList>(ids::kMacroList); }
  ui::CRecordList& Records() { return *w().GetControl<ui::CRecordList>(ids::kRecordList); }
  ui::MEdit& Edit(int id) { return *w().GetControl<ui::MEdit>(id); }

  std::vector<std::string> MacroNames() {
    std::vector<std::string> names;
    // Names in list order, which is the order the expectations are written in.
    for (const auto& item : Macros().GetItems()) names.push_back(item.text);
    return names;
  }
  std::vector<std::string> ItemTexts() {
    std::vector<std::string> texts;
    for (const auto& item : Records().GetRecordItems()) texts.push_back(item.text);
    return texts;
  }
  // The selected macro's items as the store holds them, in record_index order.
  std::vector<MacroRecord> StoredItems() {
    // With no selection (-1) the store is not asked and the result is empty.
    const int sel = Macros().GetCurSel();
    std::vector<MacroRecord> items;
    if (sel >= 0) {
      // A macro list row's item data is the macro's store ID, which is what ListMacroRecords
      // takes.
      rig.store.ListMacroRecords(static_cast<int>(Macros().GetItemData(sel)), items);
    }
    return items;
  }
  std::vector<std::string> StoredTexts() {
    std::vector<std::string> texts;
    for (const MacroRecord& r : StoredItems()) texts.push_back(r.desc);
    return texts;
  }
  Macro SelectedMacro() {
    Macro m;
    // Reads the stored macro, so the options are checked as saved and not as the fields show them.
    rig.store.GetMacro(static_cast<int>(Macros().GetItemData(Macros().GetCurSel())), m);
    return m;
  }

  void NewMacro() { ASSERT_TRUE(w().UserClick(ids::kNewMacroButton)); }
  void Insert(int menuItem, int selected = -1) {
    // The record selection is set before the click because it decides where the new items land; -1
    // means none.
    Records().SetCurSel(selected);
    // Queued before the click, so the popup menu that the Insert button opens takes this answer.
    rig.host.AnswerMenu(menuItem);
    ASSERT_TRUE(w().UserClick(ids::kInsertButton));
  }
  // The message boxes shown so far, as (caption, text).
  std::vector<std::pair<std::string, std::string>> Boxes() const {
    std::vector<std::pair<std::string, std::string>> boxes;
    for (const auto& d : rig.host.Dialogs()) {
      // Only dialogs titled "MessageBox" with at least two texts count; texts[0] is the caption
      // and texts[1] the message.
      if (d.windowText == "MessageBox" && d.texts.size() >= 2) {
        boxes.emplace_back(d.texts[0], d.texts[1]);
      }
    }
    return boxes;
  }

  test::MainWindowRig rig;
};

// The texts of the pair that Insert Key adds, which holds key A; several tests expect them.
const std::string kDownA = DownItemText("A");
const std::string kUpA = UpItemText("A");

// ------------------------------------------------------------------------------- macro list

TEST_F(MacroPage, NewMacrosAreNumberedByCountAndStopAtThirtyTwo) {
  // Three new macros are named by the count, and the newest one (row 2) is selected with the
  // default options.
  NewMacro();
  NewMacro();
  NewMacro();
  EXPECT_EQ(MacroNames(), (std::vector<std::string>{"Custom 1", "Custom 2", "Custom 3"}));
  EXPECT_EQ(Macros().GetCurSel(), 2);
  const Macro fresh = SelectedMacro();
  EXPECT_EQ(fresh.play_type, 0);
  EXPECT_EQ(fresh.play_times, 1);
  EXPECT_EQ(fresh.delay_type, 1);
  EXPECT_EQ(fresh.delay_time, 0);

  // Deleting macro 2 of 3 makes the count 2 again: the next one is "Custom 3" once more.
  ASSERT_TRUE(w().UserClick(ids::kMacroList, 1));
  // The delete choice is queued first, so the context menu opened by the right click takes it.
  rig.host.AnswerMenu(kMenuDeleteMacro);
  ASSERT_TRUE(w().UserRightClick(ids::kMacroList, 1));
  NewMacro();
  // Worked case: after "Custom 2" goes, two macros are left, so the new one is "Custom 3" again,
  // next to the old "Custom 3".
  EXPECT_EQ(MacroNames(), (std::vector<std::string>{"Custom 1", "Custom 3", "Custom 3"}));

  while (Macros().GetItemCount() < kMaxMacros) NewMacro();
  // Fills the list to kMaxMacros. Then one more New (box 353/415) and one Copy (box 31/415) are
  // both refused.
  NewMacro();
  rig.host.AnswerMenu(kMenuCopyMacro);
  ASSERT_TRUE(w().UserRightClick(ids::kMacroList, 0));
  EXPECT_EQ(Macros().GetItemCount(), kMaxMacros);
  std::vector<Macro> stored;
  // The store, like the list, stays at kMaxMacros.
  EXPECT_EQ(rig.store.ListMacros(stored), kMaxMacros);
  EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, std::string>>{
                         {rig.Text(353), rig.Text(415)}, {rig.Text(31), rig.Text(415)}}));
}

TEST_F(MacroPage, CopyTakesOptionsAndItemsAndKeepsTheSelection) {
  NewMacro();
  Insert(kMenuInsertKey);
  // The play toggle sets the play type to 2, which the copy must keep.
  ASSERT_TRUE(w().UserClick(ids::kPlayToggle));
  rig.host.AnswerMenu(kMenuCopyMacro);
  ASSERT_TRUE(w().UserRightClick(ids::kMacroList, 0));

  EXPECT_EQ(MacroNames(), (std::vector<std::string>{"Custom 1", "Custom 1 Copy"}));
  // The selection stays on the original in row 0; the copy is row 1.
  EXPECT_EQ(Macros().GetCurSel(), 0);
  std::vector<MacroRecord> copied;
  rig.store.ListMacroRecords(static_cast<int>(Macros().GetItemData(1)), copied);
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(copied[0].desc, kDownA);
  EXPECT_EQ(copied[1].desc, kUpA);
  // The copied key pair keeps the one timestamp it shares, held in delay_time.
  EXPECT_EQ(copied[0].delay_time, copied[1].delay_time);
  Macro copy;
  rig.store.GetMacro(static_cast<int>(Macros().GetItemData(1)), copy);
  EXPECT_EQ(copy.play_type, 2);
}

TEST_F(MacroPage, DeletingShowsTheMacroBeforeWithItsOwnItems) {
  NewMacro();
  Insert(kMenuInsertDelay);
  NewMacro();
  Insert(kMenuInsertKey);

  // The second goes: the first is selected and shown, so an edit now lands on its own items.
  rig.host.AnswerMenu(kMenuDeleteMacro);
  // Deleting row 1 selects row 0 and shows its single delay item, not the deleted macro's key
  // pair.
  ASSERT_TRUE(w().UserRightClick(ids::kMacroList, 1));
  EXPECT_EQ(Macros().GetCurSel(), 0);
  EXPECT_EQ(ItemTexts(), (std::vector<std::string>{DelayItemText(10)}));
  Insert(kMenuInsertDelay);
  // The new delay landed in the first macro, which now has two items.
  EXPECT_EQ(StoredTexts().size(), 2u);

  // The first goes: nothing selected, nothing listed.
  rig.host.AnswerMenu(kMenuDeleteMacro);
  // Deleting the last macro leaves no selection (-1) and an empty record list.
  ASSERT_TRUE(w().UserRightClick(ids::kMacroList, 0));
  EXPECT_EQ(Macros().GetItemCount(), 0);
  EXPECT_EQ(Macros().GetCurSel(), -1);
  EXPECT_EQ(Records().GetItemCount(), 0);
}

TEST_F(MacroPage, RightClickShowsTheMacroItSelectsSoEditsLandThere) {
  NewMacro();
  Insert(kMenuInsertDelay);
  NewMacro();
  Insert(kMenuInsertKey);
  // 0 dismisses the menu, but the right click still selects and shows row 0.
  rig.host.AnswerMenu(0);  // dismissed
  ASSERT_TRUE(w().UserRightClick(ids::kMacroList, 0));
  EXPECT_EQ(ItemTexts(), (std::vector<std::string>{DelayItemText(10)}));
  Insert(kMenuInsertDelay);
  EXPECT_EQ(StoredTexts(), (std::vector<std::string>{DelayItemText(10), DelayItemText(10)}));
  std::vector<MacroRecord> second;
  // The second macro still has only its key pair: the delay did not go there.
  rig.store.ListMacroRecords(static_cast<int>(Macros().GetItemData(1)), second);
  EXPECT_EQ(second.size(), 2u);
}

TEST_F(MacroPage, RenameReachesTheStoreAndTheCurrentProfilesButtonsOnly) {
  NewMacro();
  const int id = static_cast<int>(Macros().GetItemData(0));
  // The same macro is assigned to key 4 in profiles 1 and 2; only profile 1, the current one,
  // should take the new name.
  for (int profile : {1, 2}) {
    ButtonAssignment a;
    a.profile = profile;
    a.key_code = 4;
    a.macro_type = static_cast<int>(FunctionType::MacroFunction);
    a.macro_value = id;
    a.macro_desc = "Custom 1";
    ASSERT_NE(rig.store.SaveAssignment(a), 0);
  }
  // Typing into the macro list and pressing Enter renames the selected macro.
  ASSERT_TRUE(w().UserType(ids::kMacroList, "Burst"));
  ASSERT_TRUE(w().UserPressEnter(ids::kMacroList));
  EXPECT_EQ(SelectedMacro().name, "Burst");
  ButtonAssignment a;
  ASSERT_TRUE(rig.store.GetAssignment(1, 4, a));
  EXPECT_EQ(a.macro_desc, "Burst");
  ASSERT_TRUE(rig.store.GetAssignment(2, 4, a));
  EXPECT_EQ(a.macro_desc, "Custom 1");

  // An empty name puts the stored one back.
  ASSERT_TRUE(w().UserType(ids::kMacroList, ""));
  ASSERT_TRUE(w().UserPressEnter(ids::kMacroList));
  EXPECT_EQ(MacroNames(), (std::vector<std::string>{"Burst"}));
  EXPECT_EQ(SelectedMacro().name, "Burst");
}

TEST_F(MacroPage, ReloadsAndLanguageChangesShowTheStoredMacros) {
  NewMacro();
  NewMacro();
  // Macros that reach the store by another way (the command line, a second window).
  const int id = rig.store.CreateMacro("From elsewhere");
  // The item tuple gives the delay text, a type of 1 and a value of 7.
  rig.store.AddMacroRecords(ToMacroRecords(id, {{DelayItemText(7), 1, 7, 1}}));
  // Row 1 is selected before the read; after it the selection is back on row 0 and no items are
  // listed.
  ASSERT_TRUE(w().UserClick(ids::kMacroList, 1));

  // A read from the mouse reloads the pages on the worker.
  SelectTab(ids::kTabItemKeys);
  // RunOneCycle answers the dialog that the read opens; Settle waits until the worker has reloaded
  // the pages.
  rig.host.AnswerWith(rig.RunOneCycle());
  ASSERT_TRUE(w().UserClick(ids::kReadButton));
  rig.Settle();
  EXPECT_EQ(MacroNames(), (std::vector<std::string>{"Custom 1", "Custom 2", "From elsewhere"}));
  EXPECT_EQ(Macros().GetCurSel(), 0);
  EXPECT_TRUE(ItemTexts().empty());

  rig.store.SetMacroName(id, "Renamed elsewhere");
  // The language change lists the names from the store again, so the rename done behind the window
  // shows without a read.
  w().ApplyLanguage();
  EXPECT_EQ(MacroNames().back(), "Renamed elsewhere");
  SelectTab(ids::kTabItemMacros);
  ASSERT_TRUE(w().UserClick(ids::kMacroList, 2));
  EXPECT_EQ(ItemTexts(), (std::vector<std::string>{DelayItemText(7)}));
}

// ----------------------------------------------------------------------------------- options

TEST_F(MacroPage, OptionFieldsAreLimitedAndStored) {
  NewMacro();
  struct Case {
    int radio;
    int field;
    const char* typed;
    const char* shown;
  };
  // Typed values are clamped when the edit ends: delay 10 to 15000 and play count 1 to 255; for
  // example "99999" shows "15000" and stores 15000.
  const Case cases[] = {
      {ids::kDelayFixed, ids::kDelayEdit, "5", "10"},
      {ids::kDelayFixed, ids::kDelayEdit, "99999", "15000"},
      {ids::kDelayFixed, ids::kDelayEdit, "250", "250"},
      {ids::kPlayCount, ids::kPlayCountEdit, "0", "1"},
      {ids::kPlayCount, ids::kPlayCountEdit, "999", "255"},
      {ids::kPlayCount, ids::kPlayCountEdit, "12", "12"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(w().UserClick(c.radio));
    ASSERT_TRUE(w().UserType(c.field, c.typed));
    ASSERT_TRUE(w().UserFinishEdit(c.field));
    EXPECT_EQ(Edit(c.field).GetTitle(), c.shown) << c.typed;
    const Macro m = SelectedMacro();
    // The stored field is compared with the shown text parsed as an int, so the field and the
    // store agree on every case.
    EXPECT_EQ(c.field == ids::kDelayEdit ? m.delay_time : m.play_times, std::stoi(c.shown))
        << c.typed;
  }
  // The loop modes play once and no fixed delay without its option; the fields follow.
  ASSERT_TRUE(w().UserClick(ids::kDelayNone));
  // Choosing no delay and play-while-held resets the stored values to (0,0) and (1,1), and both
  // fields are disabled.
  ASSERT_TRUE(w().UserClick(ids::kPlayWhileHeld));
  const Macro m = SelectedMacro();
  EXPECT_EQ(std::make_pair(m.delay_type, m.delay_time), std::make_pair(0, 0));
  EXPECT_EQ(std::make_pair(m.play_type, m.play_times), std::make_pair(1, 1));
  EXPECT_FALSE(Edit(ids::kDelayEdit).IsEnabled());
  EXPECT_FALSE(Edit(ids::kPlayCountEdit).IsEnabled());
}

// ------------------------------------------------------------------------------------- items

TEST_F(MacroPage, InsertedItemsLandWhereTheSelectionSays) {
  struct Case {
    const char* name;
    int selected;
    int menuItem;
    std::vector<int> newAt;  // positions of the new items
  };
  // A pair lands right after the selected item and a delay takes the selected item's place. With
  // nothing selected, new items go after all six: key after item 4 gives new items at 5 and 6, and
  // the old item 5 moves to 7.
  const Case cases[] = {
      {"key, nothing selected", -1, kMenuInsertKey, {6, 7}},
      {"key after item 4", 4, kMenuInsertKey, {5, 6}},
      {"click after item 0", 0, kMenuInsertLeftClick, {1, 2}},
      {"delay at item 4", 4, kMenuInsertDelay, {4}},
      {"move, nothing selected", -1, kMenuInsertMove, {6}},
  };
  for (const Case& c : cases) {
    NewMacro();
    for (int i = 0; i < 6; ++i) Insert(kMenuInsertDelay);  // six items with their own texts
    for (int i = 0; i < 6; ++i) {
      // Distinct texts, and timestamps 1000+i, let each old item be followed and keep any two of
      // them from counting as a pair.
      Records().SetRecordInfo(i, "item " + std::to_string(i), 1, 10, 1000 + i);
    }
    Insert(c.menuItem, c.selected);
    const std::vector<MacroRecord> stored = StoredItems();
    ASSERT_EQ(stored.size(), 6 + c.newAt.size()) << c.name;
    std::vector<std::string> expected = {"item 0", "item 1", "item 2", "item 3", "item 4",
                                         "item 5"};
    std::vector<std::string> added;
    switch (c.menuItem) {
      case kMenuInsertKey: added = {kDownA, kUpA}; break;
      case kMenuInsertLeftClick: added = {DownItemText("LB"), UpItemText("LB")}; break;
      case kMenuInsertDelay: added = {DelayItemText(10)}; break;
      default: added = {NewMoveText(1, 1)}; break;
    }
    // newAt is ascending, so each insert puts an item at its final position.
    for (size_t i = 0; i < added.size(); ++i) {
      expected.insert(expected.begin() + c.newAt[i], added[i]);
    }
    for (size_t i = 0; i < stored.size(); ++i) {
      EXPECT_EQ(stored[i].desc, expected[i]) << c.name << " " << i;
      // record_index is renumbered 0..n-1 after every insert.
      EXPECT_EQ(stored[i].record_index, static_cast<int>(i)) << c.name;
    }
    // A pair shares one timestamp.
    if (added.size() == 2) {
      EXPECT_EQ(stored[c.newAt[0]].delay_time, stored[c.newAt[1]].delay_time) << c.name;
    }
  }
}

TEST_F(MacroPage, InsertingIntoAFullListSaysSoInsteadOfTheMenu) {
  NewMacro();
  // Filling the list straight to kMaxMacroItems avoids opening kMaxMacroItems menus.
  for (int i = 0; i < kMaxMacroItems; ++i) Records().AddRecord(DelayItemText(5), 1, 5, i);
  ASSERT_TRUE(w().UserClick(ids::kInsertButton));
  // A full list opens no menu and shows box 368/386 instead.
  EXPECT_TRUE(rig.host.Menus().empty());
  EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, std::string>>{
                         {rig.Text(368), rig.Text(386)}}));
}

TEST_F(MacroPage, DeleteRemovesAnInsertedPairButARecordedItemAlone) {
  NewMacro();
  // The inserted key pair shares one timestamp, so deleting row 0 removes both of its items.
  Insert(kMenuInsertKey);
  // A recorded stroke: every item has a timestamp of its own.
  Records().AddRecord(DownItemText("B"), 2, 66, 501);
  Records().AddRecord(UpItemText("B"), 3, 66, 502);
  // Row 0 is Down B after the pair went; its own timestamp (501) makes the delete take it alone
  // and leave Up B.
  w().UserClick(ids::kRecordList, 0);
  ASSERT_TRUE(w().UserClick(ids::kDeleteItemButton));
  EXPECT_EQ(StoredTexts(), (std::vector<std::string>{DownItemText("B"), UpItemText("B")}));
  w().UserClick(ids::kRecordList, 0);
  ASSERT_TRUE(w().UserClick(ids::kDeleteItemButton));
  EXPECT_EQ(StoredTexts(), (std::vector<std::string>{UpItemText("B")}));
}

TEST_F(MacroPage, ItemsMoveByMenuAndButtons) {
  NewMacro();
  for (const char* name : {"a", "b", "c", "d"}) {
    // Each item's timestamp is its first character, so no two items share one.
    Records().AddRecord(name, 1, 10, static_cast<std::uint32_t>(name[0]));
  }
  struct Step {
    int selected;
    int menuItem;  // 0: the down button, -1: the up button
    std::vector<std::string> stored;
  };
  // Each step starts from the order the step before left. Top moves c to the front, Down swaps row
  // 0 with row 1, Bottom moves row 0 to the end, Up swaps row 3 with row 2, and the two buttons
  // move the selected item like Down and Up.
  const Step steps[] = {
      {2, kMenuItemTop, {"c", "a", "b", "d"}},
      {0, kMenuItemDown, {"a", "c", "b", "d"}},
      {0, kMenuItemBottom, {"c", "b", "d", "a"}},
      {3, kMenuItemUp, {"c", "b", "a", "d"}},
      {1, 0, {"c", "a", "b", "d"}},
      {3, -1, {"c", "a", "d", "b"}},
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(w().UserClick(ids::kRecordList, s.selected));
    // Positive values are menu items picked from the context menu; 0 and -1 select the down and up
    // buttons.
    if (s.menuItem > 0) {
      rig.host.AnswerMenu(s.menuItem);
      ASSERT_TRUE(w().UserRightClick(ids::kRecordList, s.selected));
    } else {
      ASSERT_TRUE(w().UserClick(s.menuItem == 0 ? ids::kItemDownButton : ids::kItemUpButton));
    }
    EXPECT_EQ(StoredTexts(), s.stored) << s.selected << " " << s.menuItem;
  }
}

TEST_F(MacroPage, ValueFieldsAreLimitedOnEveryEdit) {
  NewMacro();
  Insert(kMenuInsertDelay);
  Insert(kMenuInsertMove);
  struct Case {
    int item;
    int field;
    const char* typed;
    const char* shown;
    std::string text;
    int value;
  };
  // A delay value is clamped to 1..15000 and a move to 15 per axis. The value packs X in the low
  // byte and Y in the high byte: X 15 with Y still 1 gives 0x010F, then Y 15 gives 0x0F0F.
  const Case cases[] = {
      {0, ids::kItemValueEdit, "0", "1", DelayItemText(1), 1},
      {0, ids::kItemValueEdit, "20000", "15000", DelayItemText(15000), 15000},
      {1, ids::kMoveXEdit, "20", "15", EditedMoveText(15, false, 1, false), 0x010F},
      {1, ids::kMoveYEdit, "30", "15", EditedMoveText(15, false, 15, false), 0x0F0F},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(w().UserClick(ids::kRecordList, c.item));
    ASSERT_TRUE(w().UserType(c.field, c.typed));
    ASSERT_TRUE(w().UserFinishEdit(c.field));
    EXPECT_EQ(Edit(c.field).GetTitle(), c.shown) << c.typed;
    const MacroRecord r = StoredItems().at(c.item);
    EXPECT_EQ(r.desc, c.text) << c.typed;
    EXPECT_EQ(r.value, c.value) << c.typed;
  }
  // Directions: 3 to the left and 2 upwards.
  ASSERT_TRUE(w().UserType(ids::kMoveXEdit, "3"));
  ASSERT_TRUE(w().UserType(ids::kMoveYEdit, "2"));
  ASSERT_TRUE(w().UserClick(ids::kMoveLeft));
  ASSERT_TRUE(w().UserClick(ids::kMoveUp));
  // The worked result: the low byte 0x83 is 3 with 0x80 set for left, and the high byte 0x82 is 2
  // with 0x80 set for up.
  EXPECT_EQ(StoredItems().at(1).value, 0x8283);
  EXPECT_EQ(StoredItems().at(1).desc, EditedMoveText(3, true, 2, true));
}

TEST_F(MacroPage, ButtonListChangesBothItemsOfTheClick) {
  NewMacro();
  Insert(kMenuInsertLeftClick);
  ASSERT_TRUE(w().UserClick(ids::kRecordList, 1));
  // A click pair hides the value field and shows the button list set to the item's button (data 1,
  // the inserted left click).
  EXPECT_FALSE(Edit(ids::kItemValueEdit).IsVisible());
  auto& buttons = *w().GetControl<ui::MComboBox>(ids::kItemButtonCombo);
  EXPECT_EQ(buttons.GetCurData(), 1);  // the list shows the item's button
  struct Case {
    int data;
    std::string down, up;
    int downValue, upValue;
  };
  // The scroll entries (data 7 and 8) give both items the same text, with values 1 and 2. The
  // other buttons give a down/up pair holding that button's value. The item types stay 4 and 5 for
  // every choice.
  const Case cases[] = {
      {7, UpItemText(kScrollUpName), UpItemText(kScrollUpName), 1, 2},
      {8, DownItemText(kScrollDownName), DownItemText(kScrollDownName), 1, 2},
      {3, DownItemText("RB"), UpItemText("RB"), kButtonRight, kButtonRight},
      {6, DownItemText("Backward"), UpItemText("Backward"), kButtonBackward, kButtonBackward},
  };
  for (const Case& c : cases) {
    int index = -1;
    for (int i = 0; i < buttons.GetItemCount(); ++i) {
      // The row is found by its data, so the case does not depend on the list's order.
      if (buttons.GetItemData(i) == c.data) index = i;
    }
    ASSERT_TRUE(w().UserChoose(ids::kItemButtonCombo, index));
    const std::vector<MacroRecord> stored = StoredItems();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(std::make_pair(stored[0].desc, stored[0].value), std::make_pair(c.down, c.downValue));
    EXPECT_EQ(std::make_pair(stored[1].desc, stored[1].value), std::make_pair(c.up, c.upValue));
    EXPECT_EQ(stored[0].type, 4);
    EXPECT_EQ(stored[1].type, 5);
  }
}

TEST_F(MacroPage, KeyFieldCapturesTheNextKeyForThePair) {
  NewMacro();
  Insert(kMenuInsertKey);
  ASSERT_TRUE(w().UserClick(ids::kRecordList, 0));
  EXPECT_EQ(Edit(ids::kItemValueEdit).GetTitle(), "A");

  // Leaving without a key keeps the key the pair had.
  ASSERT_TRUE(w().UserFocus(ids::kItemValueEdit));
  // Focusing the key field starts the capture, and ending the edit stops it.
  EXPECT_TRUE(rig.input.Capturing());
  ASSERT_TRUE(w().UserFinishEdit(ids::kItemValueEdit));
  EXPECT_FALSE(rig.input.Capturing());
  EXPECT_EQ(StoredTexts(), (std::vector<std::string>{kDownA, kUpA}));
  EXPECT_EQ(Edit(ids::kItemValueEdit).GetTitle(), "A");

  // Mouse events are not keys; the last key pressed is taken, modifiers as well.
  ASSERT_TRUE(w().UserFocus(ids::kItemValueEdit));
  // The mouse event is ignored and the later key replaces B, so Ctrl (162) is what both items of
  // the pair take.
  rig.input.Emit({InputEvent::kMouse, false, 1, "LB"});
  rig.input.Emit({InputEvent::kKeyboard, false, 66, "B"});
  rig.input.Emit({InputEvent::kKeyboard, false, 162, "Ctrl"});
  EXPECT_EQ(Edit(ids::kItemValueEdit).GetTitle(), "Ctrl");
  ASSERT_TRUE(w().UserFinishEdit(ids::kItemValueEdit));
  const std::vector<MacroRecord> stored = StoredItems();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(std::make_pair(stored[0].desc, stored[0].value),
            std::make_pair(DownItemText("Ctrl"), 162));
  EXPECT_EQ(std::make_pair(stored[1].desc, stored[1].value),
            std::make_pair(UpItemText("Ctrl"), 162));
}

// ------------------------------------------------------------------------------- macro files

TEST_F(MacroPage, ExportAndImportThroughTheFileDialogs) {
  NewMacro();
  Insert(kMenuInsertKey);
  const std::string folder = rig.Tmp() / "export";
  fs::create_directory(folder);

  // A cancelled folder dialog writes nothing.
  rig.files.Cancel();
  ASSERT_TRUE(w().UserClick(ids::kExportMacroButton));
  EXPECT_TRUE(fs::is_empty(folder));

  rig.files.Answer(folder);
  ASSERT_TRUE(w().UserClick(ids::kExportMacroButton));
  // Export asks for a folder, not a file, and writes one file named after the macro.
  ASSERT_EQ(rig.files.Calls().back().kind, ScriptedFileDialogs::Call::kFolder);
  std::vector<fs::path> written;
  for (const auto& e : fs::directory_iterator(folder)) written.push_back(e.path());
  ASSERT_EQ(written.size(), 1u);
  // rfind(prefix, 0) == 0 checks only that the file name starts with "Custom 1-".
  EXPECT_EQ(written[0].filename().string().rfind("Custom 1-", 0), 0u);

  // Imported twice: two macros more, the selection stays where it was.
  for (int i = 0; i < 2; ++i) {
    // Each import adds a macro with the exported name and items, and the selection stays on row 0.
    rig.files.Answer(written[0].string());
    ASSERT_TRUE(w().UserClick(ids::kImportMacroButton));
  }
  EXPECT_EQ(MacroNames(), (std::vector<std::string>{"Custom 1", "Custom 1", "Custom 1"}));
  EXPECT_EQ(Macros().GetCurSel(), 0);
  ASSERT_TRUE(w().UserClick(ids::kMacroList, 2));
  EXPECT_EQ(ItemTexts(), (std::vector<std::string>{kDownA, kUpA}));
  EXPECT_TRUE(Boxes().empty());

  // A folder that cannot take the file, and a file that is no macro, are both reported.
  rig.files.Answer(rig.Tmp() / "no-such-folder");
  ASSERT_TRUE(w().UserClick(ids::kExportMacroButton));
  const std::string junk = rig.Tmp() / "junk.xml";
  // Well-formed XML that holds no macro, written so the import has a file to reject.
  std::ofstream(junk) << "<profile/>";
  rig.files.Answer(junk);
  ASSERT_TRUE(w().UserClick(ids::kImportMacroButton));
  EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, std::string>>{
                         {rig.Text(27), rig.Text(416)}, {rig.Text(26), rig.Text(417)}}));
  EXPECT_EQ(Macros().GetItemCount(), 3);
}

// ------------------------------------------------------------------------------- to the mouse

TEST_F(MacroPage, ApplyPutsTheEditedMacroIntoTheMouse) {
  NewMacro();
  Insert(kMenuInsertKey);
  Insert(kMenuInsertDelay);  // appended: 300 ms after the key stroke
  ASSERT_TRUE(w().UserClick(ids::kRecordList, 2));
  // The appended delay sits at row 2, after the key pair; 300 replaces its default value.
  ASSERT_TRUE(w().UserType(ids::kItemValueEdit, "300"));
  ASSERT_TRUE(w().UserFinishEdit(ids::kItemValueEdit));
  Insert(kMenuInsertLeftClick);
  ButtonAssignment a;
  a.profile = 1;
  // The macro has to be on a button of profile 1, so that the apply writes the macro and a slot
  // that points at it.
  a.key_code = 4;
  a.macro_type = static_cast<int>(FunctionType::MacroFunction);
  a.macro_value = static_cast<int>(Macros().GetItemData(0));
  a.macro_desc = "Custom 1";
  ASSERT_NE(rig.store.SaveAssignment(a), 0);

  SelectTab(ids::kTabItemKeys);
  rig.host.AnswerWith(rig.RunOneCycle());
  ASSERT_TRUE(w().UserClick(ids::kApplyButton));
  rig.Settle();

  // Decodes the macro stored at index 0 of the mouse's macro memory.
  const std::optional<sim::DecodedMacro> macro = sim::DecodeMacroAt(rig.mouse->MacroImage(), 0);
  ASSERT_TRUE(macro.has_value());
  EXPECT_TRUE(macro->complete);
  std::vector<sim::MacroStepKind> kinds;
  for (const sim::MacroStep& s : macro->steps) kinds.push_back(s.kind);
  // The delay becomes no step of its own: it shows as the 300 ms delay of step 1, the key up.
  EXPECT_EQ(kinds, (std::vector<sim::MacroStepKind>{
                       sim::MacroStepKind::KeyDown, sim::MacroStepKind::KeyUp,
                       sim::MacroStepKind::ButtonDown, sim::MacroStepKind::ButtonUp}));
  EXPECT_EQ(macro->steps[1].delay_ms, 300);
  // The button at position 4 now holds macro index 0.
  const sim::DecodedFunction button =
      sim::DecodeSlot(rig.mouse->KeyCodesOf(0), SlotOfPosition(4));
  EXPECT_EQ(button.macro_index, 0);
}

}  // namespace
}  // namespace zq
