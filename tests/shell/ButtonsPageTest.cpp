// The buttons tab as a user drives it in the main window over the simulated mouse: choosing
// functions in the lists, the assignment dialog of each category with its key capture, what the
// mouse decodes after an apply, and profile files through the file dialogs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MainWindowRig.h"
#include "buttons/FunctionCatalogue.h"
#include "platform/SingleInstance.h"
#include "shell/layout/ControlIds.h"
#include "shell/pages/ButtonsPage.h"
#include "shell/pages/MouseKeyConfigDlg.h"
#include "shell/toolkit/Controls.h"
#include "shell/toolkit/Lists.h"
#include "shell/toolkit/MComboBox.h"
#include "shell/toolkit/MEdit.h"
#include "sim/FirmwareDecoders.h"

namespace zq {
namespace {

namespace fs = std::filesystem;
using namespace keydlg;

// Entries of every button list.
constexpr int kDpiPlusEntry = 7;
constexpr int kKeyEntry = 13;
constexpr int kMacroEntry = 14;
constexpr int kDisabledEntry = 15;
constexpr int kMultimediaEntry = 16;
constexpr int kShortcutEntry = 17;
constexpr int kEmojiEntry = 18;

// Windows virtual-key codes the capture delivers.
constexpr int kVkC = 67;
constexpr int kVkLeftShift = 160;
constexpr int kVkRightCtrl = 163;
constexpr int kVkRightWin = 92;

InputEvent Key(int code, const std::string& name, bool released = false) {
  InputEvent e;
  e.kind = InputEvent::kKeyboard;
  e.code = code;
  e.name = name;
  e.released = released;
  return e;
}

class ButtonsPage : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Start();
    ASSERT_FALSE(rig.Text(165).empty());
    ui::MTabCtrl& tabs = rig.Tabs();
    for (int i = 0; i < tabs.GetItemCount(); ++i) {
      if (tabs.GetItemID(i) == ids::kTabItemKeys) {
        ASSERT_TRUE(w().UserClick(ids::kTabCtrl, i));
      }
    }
  }

  DeviceMainDlg& w() { return *rig.dialog; }
  ui::MComboBox& List(int id) { return *w().GetControl<ui::MComboBox>(id); }
  std::string Label(int item) {
    return w().GetControl<ui::MouseCtrl>(ids::kMouseCtrl)->GetItemText(item);
  }

  // The row of a position in profile 1, "" when it has none.
  std::string Row(int key_code, int profile = 1) {
    ButtonAssignment a;
    if (!rig.store.GetAssignment(profile, key_code, a)) return "";
    std::ostringstream s;
    s << a.macro_type << "/" << a.macro_value << "/" << a.macro_value2 << "/" << a.macro_desc;
    return s.str();
  }

  // Chooses `entry` in the list of `listId`; `dialog` acts on the assignment dialog it opens.
  void Choose(int listId, int entry, ui::ScriptedModalHost::DialogAction dialog = {}) {
    if (dialog) rig.host.AnswerWith(std::move(dialog));
    ASSERT_TRUE(w().UserChoose(listId, entry));
    rig.Settle();
  }

  void Apply() {
    rig.host.AnswerWith(rig.RunOneCycle());
    ASSERT_TRUE(w().UserClick(ids::kApplyButton));
    rig.Settle();
  }

  sim::DecodedFunction Slot(int slot, int profile = 1) {
    return sim::DecodeSlot(rig.mouse->KeyCodesOf(profile - 1), slot);
  }

  // Every row of a profile, by position.
  std::vector<std::string> Rows(int profile) {
    std::vector<std::string> rows;
    for (int key_code = 1; key_code <= kPositionCount; ++key_code) {
      rows.push_back(Row(key_code, profile));
    }
    return rows;
  }

  test::MainWindowRig rig;
};

TEST_F(ButtonsPage, FixedFunctionsAreStoredAtOnceAndShown) {
  Choose(ids::kRightButtonList, kDisabledEntry);
  Choose(ids::kWheelDownList, kDpiPlusEntry);
  EXPECT_EQ(Row(2), "24/1/0/162");
  EXPECT_EQ(Row(8), "15/1/0/150");
  EXPECT_EQ(List(ids::kRightButtonList).GetTitle(), rig.Text(162));
  EXPECT_EQ(Label(1), rig.Text(162));
  EXPECT_EQ(Label(6), rig.Text(150));
  EXPECT_TRUE(rig.host.Dialogs().empty()) << "a fixed function opens no dialog";
  // Nothing reaches the mouse before the apply.
  EXPECT_NE(Slot(1).action, sim::ButtonAction::Disabled);
  Apply();
  EXPECT_EQ(Slot(1).action, sim::ButtonAction::Disabled);
  EXPECT_EQ(Slot(7).action, sim::ButtonAction::DpiUp);
}

TEST_F(ButtonsPage, EveryCategoryIsAssignedThroughItsDialogAndReachesTheMouse) {
  const int macro = rig.store.CreateMacro("Reload");
  ASSERT_GT(macro, 0);
  struct Case {
    int list;
    int key_code;
    int entry;
    ui::ScriptedModalHost::DialogAction act;
    std::string row;
    std::string shown;
    int slot;
    sim::ButtonAction action;
    int detail;  // usage, modifiers or emoji number, as the action has it
  };
  auto& input = rig.input;
  const std::vector<Case> cases = {
      {ids::kRightButtonList, 2, kKeyEntry,
       [&](ui::MDialog& d) {
         // Ctrl with its box and a captured C; the modifier keys themselves are not captured.
         d.UserFocus(kKeyField);
         input.Emit(Key(kVkLeftShift, "Shift"));
         input.Emit(Key(kVkC, "C"));
         input.Emit(Key(kVkC, "C", true));
         input.Emit(Key(kVkRightCtrl, "Right Ctrl"));
         d.UserClick(kCtrlBox);
         d.UserClick(kConfirmButton);
       },
       "22/6/1/Ctrl + C", "Ctrl + C", 1, sim::ButtonAction::Key, 6},
      {ids::kMiddleButtonList, 3, kMacroEntry, [](ui::MDialog& d) { d.UserClick(kConfirmButton); },
       "23/" + std::to_string(macro) + "/0/Reload", "Reload", 2, sim::ButtonAction::Macro, 0},
      {ids::kForwardButtonList, 4, kMultimediaEntry,
       [](ui::MDialog& d) {
         d.UserChoose(kValueList, 4);  // volume up
         d.UserClick(kConfirmButton);
       },
       "25/6/0/175", rig.Text(175), 4, sim::ButtonAction::Consumer, 0xE9},
      {ids::kBackwardButtonList, 5, kShortcutEntry,
       [](ui::MDialog& d) {
         d.UserChoose(kValueList, 9);  // Ctrl + C
         d.UserClick(kConfirmButton);
       },
       "26/11/0/31", rig.Text(31), 3, sim::ButtonAction::Key, 6},
      {ids::kWheelUpList, 7, kEmojiEntry,
       [](ui::MDialog& d) {
         d.UserClick(kEmojiPicker, 4);
         d.UserClick(kConfirmButton);
       },
       "27/5/0/表情: 得意", "表情: 得意", 6, sim::ButtonAction::Emoji, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Choose(c.list, c.entry, c.act);
    EXPECT_EQ(Row(c.key_code), c.row);
    EXPECT_EQ(List(c.list).GetTitle(), c.shown);
    EXPECT_EQ(Label(static_cast<int>(ShownPositionOf(c.key_code) - kShownPositions)), c.shown);
  }
  Apply();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const sim::DecodedFunction f = Slot(c.slot);
    EXPECT_EQ(f.action, c.action);
    if (c.action == sim::ButtonAction::Key) {
      EXPECT_EQ(f.usage, c.detail);
      EXPECT_EQ(f.modifiers, 1);
    } else if (c.action == sim::ButtonAction::Consumer) {
      EXPECT_EQ(f.usage, c.detail);
    } else if (c.action == sim::ButtonAction::Emoji) {
      EXPECT_EQ(f.emoji, c.detail);
    }
  }
  // Each dialog had its size and its category's title.
  const auto shown = rig.host.Dialogs();
  ASSERT_EQ(shown.size(), cases.size() + 2);  // and the wait and completion boxes of the apply
  EXPECT_EQ(shown[0].windowText, kKeyConfigWindowText);
  EXPECT_EQ(shown[0].windowRect.Width(), kKeyConfigWidth);
  EXPECT_EQ(shown[4].windowRect.Height(), kEmojiConfigHeight);
  EXPECT_EQ(shown[4].texts.front(), "微信表情");
}

TEST_F(ButtonsPage, TheDialogShowsWhatIsStoredAndTheCloseButtonKeepsIt) {
  ButtonAssignment ctrlA;
  ctrlA.profile = 1;
  ctrlA.key_code = 2;
  ctrlA.macro_type = static_cast<int>(FunctionType::KeyCombination);
  ctrlA.macro_value = 4;
  ctrlA.macro_value2 = 1;
  ctrlA.macro_desc = "Ctrl + A";
  ASSERT_GT(rig.store.SaveAssignment(ctrlA), 0);
  ButtonAssignment media = ctrlA;
  media.key_code = 3;
  media.macro_type = static_cast<int>(FunctionType::Multimedia);
  media.macro_value = 1;  // the media player: not among the list's entries
  media.macro_value2 = 0;
  media.macro_desc = "178";
  ASSERT_GT(rig.store.SaveAssignment(media), 0);

  // Confirming without pressing a key stores the same combination again.
  std::string field;
  bool ctrl = false;
  bool inputMethod = true;
  Choose(ids::kRightButtonList, kKeyEntry, [&](ui::MDialog& d) {
    inputMethod = d.IsInputMethodEnabled();
    field = d.GetControl<ui::MEdit>(kKeyField)->GetTitle();
    ctrl = d.GetControl<ui::CCheckButton>(kCtrlBox)->GetCheck();
    d.UserClick(kConfirmButton);
  });
  EXPECT_EQ(field, "A");
  EXPECT_TRUE(ctrl);
  EXPECT_FALSE(inputMethod) << "keys reach the capture as pressed";
  EXPECT_EQ(Row(2), "22/4/1/Ctrl + A");

  // No entry has the stored value: the first stays selected. Closing stores nothing.
  std::int64_t selected = 0;
  Choose(ids::kMiddleButtonList, kMultimediaEntry, [&](ui::MDialog& d) {
    selected = d.GetControl<ui::MComboBox>(kValueList)->GetCurData();
    d.UserChoose(kValueList, 3);
    d.UserClick(kCloseButton);
  });
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(Row(3), "25/1/0/178");
  EXPECT_EQ(List(ids::kMiddleButtonList).GetTitle(), rig.Text(178));

  // The right Windows key is a key of its own; its usage has no name, so reopening shows an empty
  // field, and confirming keeps the usage with the modifier words alone.
  Choose(ids::kRightButtonList, kKeyEntry, [&](ui::MDialog& d) {
    d.UserFocus(kKeyField);
    rig.input.Emit(Key(kVkRightWin, "RWindows"));
    field = d.GetControl<ui::MEdit>(kKeyField)->GetTitle();
    d.UserClick(kConfirmButton);
  });
  EXPECT_EQ(field, "RWindows");
  EXPECT_EQ(Row(2), "22/231/1/Ctrl + RWindows");
  EXPECT_FALSE(rig.input.Capturing()) << "the capture ends with the dialog";
  Choose(ids::kRightButtonList, kKeyEntry, [&](ui::MDialog& d) {
    field = d.GetControl<ui::MEdit>(kKeyField)->GetTitle();
    d.UserClick(kConfirmButton);
  });
  EXPECT_EQ(field, "");
  EXPECT_EQ(Row(2), "22/231/1/Ctrl");

  // Without macros the value list is empty, and confirming takes nothing away.
  Choose(ids::kRightButtonList, kMacroEntry, [&](ui::MDialog& d) {
    selected = d.GetControl<ui::MComboBox>(kValueList)->GetItemCount();
    d.UserClick(kConfirmButton);
  });
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(Row(2), "22/231/1/Ctrl");
}

TEST_F(ButtonsPage, AProfileExportedAndImportedIntoAnotherHasTheSameRowsAndKeys) {
  Choose(ids::kRightButtonList, kDisabledEntry);
  Choose(ids::kWheelUpList, kEmojiEntry, [](ui::MDialog& d) { d.UserClick(kConfirmButton); });
  rig.store.SetConfig(1, "dpi_index", "3");
  const std::string path = rig.Tmp() / "one.xml";

  rig.files.Cancel();
  ASSERT_TRUE(w().UserClick(ids::kExportProfileButton));
  EXPECT_FALSE(fs::exists(path));
  rig.files.Answer(path);
  ASSERT_TRUE(w().UserClick(ids::kExportProfileButton));
  const ScriptedFileDialogs::Call& save = rig.files.Calls().back();
  EXPECT_EQ(save.kind, ScriptedFileDialogs::Call::kSave);
  ASSERT_EQ(save.filters.size(), 1u);
  EXPECT_EQ(save.filters[0].description, "Profile (*.xml)");
  ASSERT_TRUE(fs::exists(path));

  // Into profile 3, through the profile list and the import button.
  auto& profiles = *w().GetControl<ui::MComboBox>(ids::kProfileCombo);
  ASSERT_TRUE(w().UserChoose(ids::kProfileCombo, 2));
  rig.Settle();
  ASSERT_EQ(w().CurrentProfile(), 3);
  rig.files.Answer(path);
  ASSERT_TRUE(w().UserClick(ids::kImportProfileButton));
  rig.Settle();
  EXPECT_EQ(rig.files.Calls().back().filters[0].description, "MouseKey (*.xml)");
  EXPECT_EQ(Row(2, 3), "24/1/0/162");
  EXPECT_EQ(Row(7, 3), "27/1/0/表情: 微笑");
  EXPECT_EQ(Rows(3), Rows(1));
  EXPECT_EQ(rig.store.GetConfigInt(3, "dpi_index"), 3);
  EXPECT_EQ(List(ids::kRightButtonList).GetTitle(), rig.Text(162)) << "the page shows it";
  EXPECT_EQ(profiles.GetCurData(), 3);

  // Message 1705 exports the profile it names, and imports into the current one.
  rig.store.DeleteProfileAssignments(2);
  const std::string two = rig.Tmp() / "two.xml";
  rig.files.Answer(two);
  EXPECT_EQ(w().OnWindowMessage(kMsgProfileFile, 2, 2), 1);
  std::ifstream in(two, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("<profileinfo name=\"" + rig.Text(801) + "\">"), std::string::npos);
  EXPECT_NE(text.str().find("<keyitems/>"), std::string::npos);
  rig.files.Answer(two);
  EXPECT_EQ(w().OnWindowMessage(kMsgProfileFile, 1, 0), 1);
  rig.Settle();
  EXPECT_EQ(Rows(3), std::vector<std::string>(kPositionCount));
  EXPECT_EQ(Row(2, 1), "24/1/0/162");
}

TEST_F(ButtonsPage, ProfileFilesThatFailSaySoAndChangeNothing) {
  Choose(ids::kRightButtonList, kDisabledEntry);
  const std::string junk = rig.Tmp() / "junk.xml";
  std::ofstream(junk) << "<macro/>";
  rig.files.Answer(junk);
  ASSERT_TRUE(w().UserClick(ids::kImportProfileButton));
  rig.Settle();
  EXPECT_EQ(Row(2), "24/1/0/162");

  rig.files.Answer(rig.Tmp().path() + "/no-such-folder/p.xml");
  ASSERT_TRUE(w().UserClick(ids::kExportProfileButton));

  const auto shown = rig.host.Dialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].texts, (std::vector<std::string>{rig.Text(113), rig.Text(441)}));
  EXPECT_EQ(shown[1].texts, (std::vector<std::string>{rig.Text(114), rig.Text(440)}));
}

TEST_F(ButtonsPage, AHostileProfileFileNeverSendsTheMouseABrokenFunction) {
  const std::string path = rig.Tmp() / "hostile.xml";
  {
    std::ofstream out(path, std::ios::binary);
    out << "<profile><profileinfo><keyitems>";
    const char* items[][3] = {
        {"2", "22", "4096"},      {"3", "99", "1"},   {"4", "25", "77"},  {"5", "27", "200"},
        {"7", "26", "-3"},        {"12", "24", "1"},  {"8", "16", "1"},
    };
    for (const auto& item : items) {
      out << "<item key_code=\"" << item[0] << "\" macro_type=\"" << item[1]
          << "\" macro_value=\"" << item[2] << "\" macro_desc=\"" << std::string(100000, 'x')
          << "\"/>";
    }
    out << "</keyitems><Mouse_DPI dpi_index=\"4000000000\"/></profileinfo></profile>";
  }
  const int dpiIndex = rig.store.GetConfigInt(1, "dpi_index");
  rig.files.Answer(path);
  ASSERT_TRUE(w().UserClick(ids::kImportProfileButton));
  rig.Settle();
  Apply();
  // What the file could not carry went nowhere: those positions send their defaults.
  const sim::ButtonAction expected[] = {
      sim::ButtonAction::MouseButton, sim::ButtonAction::MouseButton,
      sim::ButtonAction::MouseButton, sim::ButtonAction::MouseButton,
      sim::ButtonAction::MouseButton, sim::ButtonAction::Special,
      sim::ButtonAction::Wheel,       sim::ButtonAction::DpiDown,
  };
  for (int slot = 0; slot < kWrittenSlots; ++slot) {
    EXPECT_EQ(Slot(slot).action, expected[slot]) << "slot " << slot;
  }
  EXPECT_EQ(rig.store.GetConfigInt(1, "dpi_index"), dpiIndex);
  // The one function the file could carry shows its own name, not the file's text.
  EXPECT_EQ(List(ids::kWheelDownList).GetTitle(), rig.Text(151));
}

}  // namespace
}  // namespace zq
