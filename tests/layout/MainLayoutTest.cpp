// The main window's layout on the toolkit model, without a display: which controls exist with
// which class and first state, what a placement shows, how sizes scale, that nothing collides,
// which texts the language files give, and that every picture named is drawn.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/Localization.h"
#include "shell/layout/MainLayout.h"
#include "shell/toolkit/ScriptedModalHost.h"

namespace zq {
namespace {

class LayoutDialog : public ui::MDialog {
 public:
  // InitUI runs BuildMainLayout once when the window is created, and UISize runs PlaceMainLayout
  // on every resize. Because scale keeps whatever the latest placement returned, a test can read
  // it after Open or MoveWindow.
  void InitUI(const ui::Rect&) override { BuildMainLayout(*this); }
  // scale stays 0 until the first UISize call. Each later resize overwrites it, so after a
  // MoveWindow it reflects the new client size only.
  void UISize(const ui::Rect& client) override { scale = PlaceMainLayout(*this, client); }
  float scale = 0.0f;
};

// Each test starts in English with the fixture's scripted host installed. TearDown unhooks the
// host before the fixture member is destroyed and restores English, so a test that switches
// language cannot carry that into the next test.
class MainLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentLanguageId(kLanguageEnglish);
    ui::SetModalHost(&host);
  }
  void TearDown() override {
    ui::SetModalHost(nullptr);
    SetCurrentLanguageId(kLanguageEnglish);
  }
  // The window is always placed at (100,100), and the rect is left, top, right, bottom, so width
  // and height become the client size. Create is what triggers the first InitUI and UISize, which
  // is why dlg.scale can be checked right after Open.
  void Open(LayoutDialog& dlg, int width = kDesignWidth, int height = kDesignHeight) {
    dlg.Create(nullptr, "Zintor Q57 mouse", 0, 0, {100, 100, 100 + width, 100 + height});
  }
  // Takes a position in the tab strip, not an item ID. Position 4 is the fifth item, whose ID is
  // 6.
  void SelectTab(LayoutDialog& dlg, int index) {
    dlg.GetControl<ui::MTabCtrl>(ids::kTabCtrl)->SetSelectItem(index);
  }
  ui::ScriptedModalHost host;
};

// Reads the text for a key in the current language at call time. Calls made before and after
// SetCurrentLanguageId can therefore return different strings for the same key.
std::string Lan(int key) { return LoadLanText(kLanSection, key); }

// A control that is absent, or that GetControl does not return as an MCheckable, counts as
// unchecked. So a wrong ID makes an "expected true" check fail rather than crash.
bool Checked(const ui::MDialog& dlg, int id) {
  auto* c = dlg.GetControl<ui::MCheckable>(id);
  return c != nullptr && c->GetCheck();
}

// --- Every control the dispatch and the pages rely on: its class, whether the first placement
// shows it, and its first state. ---
struct ControlCase {
  // Control ID, looked up with GetControl.
  int id;
  // Expected result of GetClassName.
  const char* cls;
  bool shown;  // on its page (the page selected), after the first placement
  // Runs after the control's page has been selected. Several entries also check their numbered
  // siblings, so a later entry for a sibling may carry only the class check.
  std::function<void(const ui::MDialog&)> state;
};

// The ASSERT here returns from this helper only, not from the calling test. A missing control is
// reported and the remaining checks still run.
void Title(const ui::MDialog& dlg, int id, const std::string& expected) {
  auto* c = dlg.GetControl<ui::MControlFont>(id);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetTitle(), expected) << id;
}

// Each lambda captures the ID and expected value by copy, so the returned closures stay valid
// after this function's locals are gone. The loop at the end appends fourteen generated entries
// after the listed ones.
std::vector<ControlCase> ControlCases() {
  auto title = [](int id, std::string t) {
    return [id, t](const ui::MDialog& d) { Title(d, id, t); };
  };
  auto checked = [](int id, bool on) {
    return [id, on](const ui::MDialog& d) { EXPECT_EQ(Checked(d, id), on) << id; };
  };
  auto image = [](int id, std::string file) {
    return [id, file](const ui::MDialog& d) { EXPECT_EQ(d.GetControl(id)->GetImage(), file) << id; };
  };
  // Entries that only check class and visibility use this empty check.
  auto none = [](const ui::MDialog&) {};
  std::vector<ControlCase> cases = {
      {30, "MPicture", true, image(30, "background.png")},
      {31, "MPicture", false, none},  // the home tab is selected
      {32, "CArea", true, none},
      {33, "MPicture", true, image(33, "logo\\logo.png")},
      {35, "MText", true,
       [](const ui::MDialog& d) {
         Title(d, 35, "Zintor Q57 mouse");
         EXPECT_EQ(d.GetControl<ui::MText>(35)->GetFontSize(), 18);
       }},
      {36, "CImageButton", true,
       [](const ui::MDialog& d) {
         EXPECT_EQ(d.GetControl(36)->GetImage(), "sysbtn_close.png");
         EXPECT_EQ(d.GetControl(36)->GetTooltip(), "Close");
       }},
      {37, "CImageButton", true, image(37, "sysbtn_min.png")},
      {38, "CImageButton", true, image(38, "sysbtn_maximize.png")},
      {40, "BatteryCtrl", true, none},
      {41, "CDeviceState", true,
       [](const ui::MDialog& d) {
         Title(d, 41, Lan(50));
         EXPECT_EQ(d.GetControl<ui::CDeviceState>(41)->GetFontSize(), 14);
       }},
      {42, "MText", true, title(42, "1.2.0.1")},
      {43, "MText", false, none},
      {44, "CTextButton", false, none},
      {45, "MTabCtrl", true,
       [](const ui::MDialog& d) {
         auto* tabs = d.GetControl<ui::MTabCtrl>(45);
         // Item IDs skip 5, so the five positions 0..4 carry IDs 1, 2, 3, 4 and 6. Each position
         // is tied to its label key and to the page control it shows.
         const int items[] = {1, 2, 3, 4, 6};
         const int keys[] = {71, 72, 73, 74, 76};
         const int pages[] = {51, 46, 47, 48, 50};
         ASSERT_EQ(tabs->GetItemCount(), 5);
         for (int i = 0; i < 5; ++i) {
           EXPECT_EQ(tabs->GetItemID(i), items[i]);
           EXPECT_EQ(tabs->GetItemText(i), Lan(keys[i]));
           // Compares pointers, so the tab must hold the very page control the dialog owns, not a
           // copy.
           EXPECT_EQ(tabs->GetItems()[i].page, d.GetControl(pages[i]));
         }
         EXPECT_EQ(tabs->GetSelectItem(), 0);
       }},
      {49, "MTabLayout", false, none},
      {52, "MPicture", true, image(52, "device\\img_mouse.png")},
      {53, "MPicture", true, image(53, "img_area3.png")},
      {54, "MText", true, title(54, Lan(57))},
      {56, "MText", true, none},
      // Buttons page.
      {60, "MComboBox", true, none},
      {85, "NumberEdit", true, none},
      {86, "MPicture", true, none},
      {87, "MouseCtrl", true,
       [](const ui::MDialog& d) {
         auto* map = d.GetControl<ui::MouseCtrl>(87);
         EXPECT_EQ(map->GetImage(), "img_key_bkg.png");
         ASSERT_EQ(map->GetItemCount(), 7);
         EXPECT_EQ(map->GetItemText(0), Lan(103) + " 1");
         EXPECT_EQ(map->GetItemText(6), Lan(103) + " 7");
       }},
      {88, "MButton", true, title(88, Lan(22))},
      {89, "MButton", true, title(89, Lan(21))},
      {90, "MButton", true, title(90, Lan(112))},
      {91, "MButton", true, title(91, Lan(113))},
      {92, "MButton", true, title(92, Lan(114))},
      // DPI and performance page.
      {97, "CImageButton", true, none},
      {98, "CImageButton", true, image(98, "btn_reset.png")},
      {100, "MComboBox", false, none},
      {101, "DPIControl", true,
       [](const ui::MDialog& d) {
         // The six levels have consecutive IDs 101..106, and only the first starts checked. Each
         // title is the same label followed by the level number: i = 4 gives ID 105 with the
         // suffix "5".
         const int values[] = {1200, 2400, 3200, 4800, 6400, 12000};
         // Compared as written against GetColor, one value per level in level order.
         const ui::Color colours[] = {255, 65280, 0xFF0000, 0xFFFF, 0xFFFF00, 0x800080};
         for (int i = 0; i < 6; ++i) {
           auto* level = d.GetControl<ui::DPIControl>(101 + i);
           ASSERT_NE(level, nullptr);
           EXPECT_EQ(level->GetDPIValue(), values[i]);
           EXPECT_EQ(level->GetColor(), colours[i]);
           EXPECT_EQ(level->GetGroupName(), "MOUSE_DPICTRL");
           EXPECT_EQ(level->GetCheckState(), i == 0);
           EXPECT_EQ(level->GetTitle(), Lan(261) + std::to_string(i + 1));
         }
       }},
      {106, "DPIControl", true, none},
      {107, "DPISlider", true,
       [](const ui::MDialog& d) { EXPECT_EQ(d.GetControl<ui::DPISlider>(107)->GetProgress(), 12); }},
      {108, "CImageButton", true, image(108, "img_btn_addvalue.png")},
      {109, "CImageButton", true, image(109, "img_btn_subtract.png")},
      {112, "CImageButton", true, none},
      {113, "CImageButton", true, none},
      {114, "ColorButtonEx", true,
       [](const ui::MDialog& d) {
         // Checks all seven rate buttons 114..120 from this one entry; only the first starts
         // checked. Their own entries show 118 and 120 start hidden, which is what the
         // placedHidden range covers.
         const char* texts[] = {"125Hz", "250Hz", "500Hz", "1000Hz", "2000Hz", "4000Hz", "8000Hz"};
         for (int i = 0; i < 7; ++i) {
           Title(d, 114 + i, texts[i]);
           EXPECT_EQ(d.GetControl<ui::ColorButtonEx>(114 + i)->GetGroupName(), "REPORTRATE");
           EXPECT_EQ(Checked(d, 114 + i), i == 0);
         }
       }},
      {117, "ColorButtonEx", true, none},
      {118, "ColorButtonEx", false, none},
      {120, "ColorButtonEx", false, none},
      {121, "CArea", false, none},
      {122, "MText", false, title(122, Lan(500))},
      {123, "MComboBox", false,
       [](const ui::MDialog& d) {
         auto* c = d.GetControl<ui::MComboBox>(123);
         ASSERT_EQ(c->GetItemCount(), 7);
         for (int i = 0; i < 7; ++i) EXPECT_EQ(c->GetItemText(i), Lan(531 + i));
         // Only the data of the last item is pinned; it equals its position, 6.
         EXPECT_EQ(c->GetItemData(6), 6);
         EXPECT_EQ(c->GetCurSel(), 0);
       }},
      {126, "MComboBox", true,
       [](const ui::MDialog& d) {
         auto* c = d.GetControl<ui::MComboBox>(126);
         // The data differ from the positions. With the selection at position 5 the box starts on
         // data 30. Data 60 is shown as "1" with a different unit key than data 10.
         const int data[] = {1, 3, 5, 10, 20, 30, 60};
         ASSERT_EQ(c->GetItemCount(), 7);
         for (int i = 0; i < 7; ++i) EXPECT_EQ(c->GetItemData(i), data[i]);
         EXPECT_EQ(c->GetItemText(3), "10 " + Lan(611));
         EXPECT_EQ(c->GetItemText(6), "1 " + Lan(613));
         EXPECT_EQ(c->GetCurSel(), 5);
       }},
      {129, "CImageButton", true, none},
      {130, "CRadioButton", true,
       [](const ui::MDialog& d) {
         Title(d, 130, "1.0mm");
         Title(d, 131, "2.0mm");
         EXPECT_TRUE(Checked(d, 130));
         EXPECT_FALSE(Checked(d, 131));
         // The pair 130 and 131 forms one group, so checking one should clear the other; only 130
         // starts checked.
         EXPECT_EQ(d.GetControl<ui::CRadioButton>(131)->GetGroupName(), "IDC_PER_STC_LOD");
       }},
      {134, "CImageButton", true,
       [](const ui::MDialog& d) { EXPECT_EQ(d.GetControl(134)->GetTooltip(), Lan(577) + "\n" + Lan(578)); }},
      {135, "CCheckButton", true,
       [](const ui::MDialog& d) {
         // IDs 135..137 share one image; only the third starts checked.
         for (int i = 0; i < 3; ++i) {
           Title(d, 135 + i, Lan(585 + i));
           EXPECT_EQ(d.GetControl(135 + i)->GetImage(), "btn_checkbox.png");
           EXPECT_EQ(Checked(d, 135 + i), i == 2);
         }
       }},
      {137, "CCheckButton", true, none},
      {141, "CRadioButton", true,
       [](const ui::MDialog& d) {
         EXPECT_TRUE(Checked(d, 141));
         EXPECT_FALSE(Checked(d, 142));
         EXPECT_EQ(d.GetControl<ui::CRadioButton>(141)->GetImage(), "btn_radiobox.png");
       }},
      {146, "CRadioButton", true,
       [](const ui::MDialog& d) {
         EXPECT_TRUE(Checked(d, 146));
         EXPECT_FALSE(Checked(d, 147));
         Title(d, 146, Lan(606));
       }},
      // Macro page.
      {155, "MacroList", true, image(155, "btn_more.png")},
      {156, "MButton", true, title(156, Lan(353))},
      {157, "MButton", true, title(157, Lan(26))},
      {158, "MButton", true, title(158, Lan(27))},
      {166, "CRecordList", true, image(166, "icon\\icon_record.png")},
      {167, "MButton", true, title(167, Lan(39))},
      {168, "MButton", true, title(168, Lan(357))},
      {170, "CIconButton", true,
       [](const ui::MDialog& d) {
         EXPECT_EQ(d.GetControl<ui::CIconButton>(170)->GetIcon(), "icon\\icon_rec.png");
         Title(d, 170, Lan(358));
       }},
      {172, "CRadioButton", true,
       [](const ui::MDialog& d) {
         // Two radio groups on the same page keep separate names, so a selection in one does not
         // clear the other.
         EXPECT_EQ(d.GetControl<ui::CRadioButton>(174)->GetGroupName(), "IDC_MACRO_STC_DELAYSET");
         EXPECT_EQ(d.GetControl<ui::CRadioButton>(181)->GetGroupName(), "IDC_MACRO_RADIO_LOOP1");
         Title(d, 172, Lan(361));
         Title(d, 181, Lan(367));
       }},
      {176, "MEdit", true, title(176, "10")},
      {182, "MEdit", true, none},
      {183, "MText", false, title(183, Lan(391))},
      {184, "MComboBox", false, none},
      {185, "MEdit", false, none},
      {186, "MComboBox", false,
       [](const ui::MDialog& d) {
         auto* c = d.GetControl<ui::MComboBox>(186);
         // Item data is not in position order, and label key 126 does not appear among the keys.
         // Both sequences are checked position by position.
         const int data[] = {1, 3, 2, 5, 6, 7, 8};
         const int keys[] = {121, 122, 123, 124, 125, 127, 128};
         ASSERT_EQ(c->GetItemCount(), 7);
         for (int i = 0; i < 7; ++i) {
           EXPECT_EQ(c->GetItemData(i), data[i]);
           EXPECT_EQ(c->GetItemText(i), Lan(keys[i]));
         }
       }},
      {188, "MButton", false, image(188, "img_recorditem_up.png")},
      {189, "MButton", false, image(189, "img_recorditem_down.png")},
      {190, "MText", false, title(190, "X:")},
      {191, "CRadioButton", false,
       [](const ui::MDialog& d) {
         EXPECT_EQ(d.GetControl<ui::CRadioButton>(192)->GetGroupName(), "IDC_MACRO_MOVE_STC_X");
         EXPECT_EQ(d.GetControl(191)->GetTooltip(), Lan(411));
       }},
      {193, "MEdit", false, none},
      {194, "MText", false, title(194, "Y:")},
      {196, "CRadioButton", false, none},
      {197, "MEdit", false, none},
      // Settings page.
      {233, "MText", true, title(233, Lan(650))},
      {235, "MText", true, title(235, Lan(630))},
      {237, "CImageButton", true, image(237, "img_help.png")},
      {238, "MSlider", true,
       [](const ui::MDialog& d) {
         // Checks both sliders 238 and 251 here, so the later 251 entry adds nothing further.
         EXPECT_EQ(d.GetControl<ui::MSlider>(238)->GetMax(), 19);
         EXPECT_EQ(d.GetControl<ui::MSlider>(251)->GetMax(), 10);
         EXPECT_EQ(d.GetControl<ui::MSlider>(251)->GetBarImage(), "img_slider_bar.png");
       }},
      {241, "MText", true, none},
      {242, "CCheckButton", true, title(242, Lan(634))},
      {247, "NumberEdit2", true, image(247, "img_edit.png")},
      {248, "CRadioButton", true, title(248, Lan(637))},
      {249, "CRadioButton", true, title(249, Lan(636))},
      {251, "MSlider", true, none},
      {254, "MText", true, none},
      {257, "MText", true, title(257, Lan(651))},
      {260, "MText", true, title(260, "0.0.0")},
      {261, "MText", true, title(261, "0.0.0")},
      {262, "MText", true, title(262, "0.0.0")},
      {265, "CSwitchButton", true,
       [](const ui::MDialog& d) {
         auto* s = d.GetControl<ui::CSwitchButton>(265);
         EXPECT_EQ(s->GetOffImage(), "img_switch_btn_off.png");
         EXPECT_EQ(s->GetOnImage(), "img_switch_btn_on.png");
       }},
      {268, "MComboBox", true,
       [](const ui::MDialog& d) {
         auto* c = d.GetControl<ui::MComboBox>(268);
         ASSERT_EQ(c->GetItemCount(), 2);
         EXPECT_EQ(c->GetItemText(0), "English");
         // The first item is current because the fixture set English before the layout was built.
         EXPECT_EQ(c->GetItemData(0), 1033);
         EXPECT_EQ(c->GetItemText(1), "简体中文");
         EXPECT_EQ(c->GetItemData(1), 2052);
         EXPECT_EQ(c->GetCurData(), 1033);
       }},
      {271, "MButton", true, title(271, Lan(659))},
      {273, "MText", true, title(273, Lan(672))},
      {274, "CSwitchButton", true, checked(274, true)},
      {275, "MText", true, title(275, Lan(630))},
      {276, "MButton", true, title(276, Lan(641))},
  };
  // Adds fourteen cases alternating label and combo. n = 0 gives 61 and 62, and n = 6 gives 73 and
  // 74.
  for (int n = 0; n < 7; ++n) {
    cases.push_back({61 + 2 * n, "MText", true, none});
    cases.push_back({62 + 2 * n, "MComboBox", true, none});
  }
  return cases;
}

// The page a control lives on (the tab to select so that it can show), or -1 for the frame.
int TabOf(const ui::MDialog& dlg, const ui::MControl* c) {
  auto* tabs = dlg.GetControl<ui::MTabCtrl>(ids::kTabCtrl);
  auto items = tabs->GetItems();
  for (const ui::MControl* p = c; p != nullptr; p = p->GetParent()) {
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      if (items[i].page == p) return i;
    }
  }
  return -1;
}

// For each case, select the control's page, compare visibility and whether it was placed, run its
// state check, then go back to the home tab. Every case thus starts from the same page.
TEST_F(MainLayoutTest, EveryControlExistsWithItsClassAndFirstState) {
  LayoutDialog dlg;
  Open(dlg);
  for (const ControlCase& c : ControlCases()) {
    SCOPED_TRACE(c.id);
    ui::MControl* control = dlg.GetControl(c.id);
    // ASSERT ends the whole test at the first missing control, since the later calls would
    // dereference null.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetClassName(), c.cls);
    int tab = TabOf(dlg, control);
    // Frame controls (-1) leave the home tab selected.
    if (tab >= 0) SelectTab(dlg, tab);
    EXPECT_EQ(control->IsShown(), c.shown);
    // Placed but hidden until their page shows them: the away-from-home background, the rates
    // this mouse lacks and the two item editors. Everything else hidden is never placed.
    bool placedHidden = c.id == 31 || (c.id >= 118 && c.id <= 120) || (c.id >= 183 && c.id <= 197);
    // A control has a non-empty rect exactly when it is shown or is one of the listed
    // placed-but-hidden IDs. A hidden control with a rect outside that list fails, and so does a
    // shown control without one.
    EXPECT_EQ(!control->GetRect().IsEmpty(), c.shown || placedHidden);
    c.state(dlg);
    // Without this reset the next case's visibility would be judged with the previous case's page
    // still selected.
    SelectTab(dlg, 0);
  }
}

// Only BuildMainLayout runs, never Create, so no placement has happened.
TEST_F(MainLayoutTest, ControlsStartInvisibleUntilPlaced) {
  LayoutDialog dlg;
  BuildMainLayout(dlg);  // built, never placed
  for (ui::MControl* c : dlg.GetControls()) {
    // Pages are skipped because their visibility belongs to the tab control.
    if (dynamic_cast<ui::MTabLayout*>(c) != nullptr) continue;  // the tab control owns pages
    EXPECT_FALSE(c->IsVisible()) << c->GetID();
    EXPECT_TRUE(c->GetRect().IsEmpty()) << c->GetID();
  }
}

// Scale is client height over 780 and ignores width. 390 gives 0.5, and 1170 gives 1.5 even at
// width 1682, while 700 x 780 still gives 1.0. The notice font is 16 times the scale.
TEST_F(MainLayoutTest, ScaleFollowsTheClientHeight) {
  struct Case {
    int width, height;
    float scale;
    int noticeFont;
  } cases[] = {{1121, 780, 1.0f, 16}, {1121, 390, 0.5f, 8}, {1682, 1170, 1.5f, 24},
               {700, 780, 1.0f, 16}};
  for (const Case& c : cases) {
    LayoutDialog dlg;
    Open(dlg, c.width, c.height);
    EXPECT_FLOAT_EQ(dlg.scale, c.scale) << c.width << "x" << c.height;
    EXPECT_EQ(NoticeFontSize(dlg.scale), c.noticeFont);
  }
  // 16 x 0.99 = 15.84, which becomes 15.
  EXPECT_EQ(NoticeFontSize(0.99f), 15);  // truncated, not rounded
}

// Every visible control of a page at a size, with its rectangle.
std::vector<ui::MControl*> ShownOnTab(LayoutDialog& dlg, int tab) {
  dlg.GetControl<ui::MTabCtrl>(ids::kTabCtrl)->SetSelectItem(tab);
  std::vector<ui::MControl*> shown;
  for (ui::MControl* c : dlg.GetControls()) {
    if (c->IsShown() && dynamic_cast<ui::MTabLayout*>(c) == nullptr) shown.push_back(c);
  }
  return shown;
}

// Rects are half-open, so shared edges do not count. [0,10) and [10,20) give 10 < 10, which is
// false, meaning no overlap.
bool Overlap(const ui::Rect& a, const ui::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Each of the five sizes gets its own window and all five tabs. Comparing against 0 and the size,
// not against the 100,100 origin, holds every rect to client coordinates.
TEST_F(MainLayoutTest, NothingLeavesTheWindowAtAnySize) {
  const int sizes[][2] = {{1121, 780}, {1121, 390}, {1920, 1050}, {800, 780}, {1400, 600}};
  for (const auto& size : sizes) {
    LayoutDialog dlg;
    Open(dlg, size[0], size[1]);
    for (int tab = 0; tab < 5; ++tab) {
      for (ui::MControl* c : ShownOnTab(dlg, tab)) {
        ui::Rect r = c->GetRect();
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= size[0] && r.bottom <= size[1])
            << size[0] << "x" << size[1] << " tab " << tab << " id " << c->GetID();
      }
    }
  }
}

// One window at design size. Both item editors occupy the same place on the macro page, so each
// variant shows exactly one of them before every tab is scanned.
TEST_F(MainLayoutTest, NoTwoControlsOfAPageCollide) {
  LayoutDialog dlg;
  Open(dlg);
  // The item editor shows a delay item: value edit shown, button list hidden, as the macro page
  // would show it; the move editor takes the same place in its turn.
  for (int variant = 0; variant < 2; ++variant) {
    for (int id = 183; id <= 197; ++id) {
      // Variant 0 shows 183..189 except the list 186, and hides 190..197. Variant 1 shows only
      // 190..197.
      bool itemEditor = id <= 189 && id != 186;
      dlg.GetControl(id)->SetVisible(variant == 0 ? itemEditor : id >= 190);
    }
    for (int tab = 0; tab < 5; ++tab) {
      std::vector<ui::MControl*> shown;
      for (ui::MControl* c : ShownOnTab(dlg, tab)) {
        // Panels, pictures and the button map lie under controls by design, and so does a
        // list's arrow over its own list.
        if (dynamic_cast<ui::CArea*>(c) || dynamic_cast<ui::MPicture*>(c) ||
            dynamic_cast<ui::MouseCtrl*>(c)) {
          continue;
        }
        shown.push_back(c);
      }
      // Every unordered pair is checked once, and a failure names both IDs and the tab.
      for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
          EXPECT_FALSE(Overlap(shown[i]->GetRect(), shown[j]->GetRect()))
              << "tab " << tab << ": " << shown[i]->GetID() << " and " << shown[j]->GetID();
        }
      }
    }
  }
}

// Runs on the buttons page (tab 1) at four sizes. Each label rect (anchor) must lie inside the map
// and clear of the other labels and of every other shown control except panels and pictures.
TEST_F(MainLayoutTest, PictureLabelsLieOnTheMapClearOfTheListsAndOfEachOther) {
  const int sizes[][2] = {{1121, 780}, {1121, 390}, {1920, 1050}, {800, 780}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
    LayoutDialog dlg;
    Open(dlg, size[0], size[1]);
    auto* map = dlg.GetControl<ui::MouseCtrl>(ids::kMouseCtrl);
    const ui::Rect area = map->GetRect();
    std::vector<ui::MControl*> controls;
    for (ui::MControl* c : ShownOnTab(dlg, 1)) {
      if (!dynamic_cast<ui::CArea*>(c) && !dynamic_cast<ui::MPicture*>(c) && c != map) {
        controls.push_back(c);
      }
    }
    const std::vector<ui::MouseCtrl::Item> items = map->GetItems();
    ASSERT_EQ(items.size(), 7u);
    for (std::size_t i = 0; i < items.size(); ++i) {
      const ui::Rect& label = items[i].anchor;
      const ui::Point marker = items[i].marker;
      ASSERT_FALSE(label.IsEmpty()) << i;
      EXPECT_TRUE(label.left >= area.left && label.right <= area.right && label.top >= area.top &&
                  label.bottom <= area.bottom)
          << i;
      // The marker must fall inside the map but outside its own label, so a label never covers the
      // point it marks.
      EXPECT_TRUE(area.Contains(marker) && !label.Contains(marker)) << i;
      for (std::size_t j = i + 1; j < items.size(); ++j) {
        EXPECT_FALSE(Overlap(label, items[j].anchor)) << i << " and " << j;
      }
      for (ui::MControl* c : controls) {
        EXPECT_FALSE(Overlap(label, c->GetRect())) << i << " and control " << c->GetID();
      }
    }
  }
}

// Placement must not reset visibility that a page set. Hiding 125/250/500 and rearranging moves
// 1000 into the first slot, and that arrangement must survive a resize to scale 1.5.
TEST_F(MainLayoutTest, AResizeKeepsWhatAPageHidAndTheRateButtonsCloseUp) {
  LayoutDialog dlg;
  Open(dlg);
  ui::Rect firstSlot = dlg.GetControl(ids::kRate125)->GetRect();
  // A cable connection: only 1000 Hz, in the first place.
  for (int id : {ids::kRate125, ids::kRate250, ids::kRate500}) dlg.GetControl(id)->SetVisible(false);
  ArrangeReportRateButtons(dlg);
  EXPECT_EQ(dlg.GetControl(ids::kRate1000)->GetRect(), firstSlot);
  // Shown by hand to check that the resize keeps a visibility a page set, not just the hidden
  // rates.
  dlg.GetControl(ids::kItemKindLabel)->SetVisible(true);

  dlg.MoveWindow({0, 0, 1682, 1170});  // the design shape at 1.5
  EXPECT_FLOAT_EQ(dlg.scale, 1.5f);
  EXPECT_FALSE(dlg.GetControl(ids::kRate125)->IsVisible());
  EXPECT_TRUE(dlg.GetControl(ids::kItemKindLabel)->IsVisible());
  ui::Rect big = dlg.GetControl(ids::kRate1000)->GetRect();
  // Integer arithmetic: the width scales by 3/2 with the remainder dropped, so an odd design width
  // loses half a pixel.
  EXPECT_EQ(big.Width(), firstSlot.Width() * 3 / 2);
  EXPECT_EQ(big.left, dlg.GetControl(ids::kApplyButton)->GetRect().left);  // same column edge

  // The receiver again: four buttons, spaced by the scale.
  for (int id : {ids::kRate125, ids::kRate250, ids::kRate500}) dlg.GetControl(id)->SetVisible(true);
  ArrangeReportRateButtons(dlg);
  int pitch = dlg.GetControl(ids::kRate250)->GetRect().left - dlg.GetControl(ids::kRate125)->GetRect().left;
  EXPECT_EQ(pitch, 168);  // (100 + 12) x 1.5
  // 1000 Hz is the fourth button, three pitches right of 125 Hz.
  EXPECT_EQ(dlg.GetControl(ids::kRate1000)->GetRect().left,
            dlg.GetControl(ids::kRate125)->GetRect().left + 3 * pitch);
}

// At height 780 the scale is 1, so the close button keeps a 12 px right margin whatever the width.
// The maximize button must end no later than close's left edge (LT with + 1).
TEST_F(MainLayoutTest, TheWindowButtonsStayAtTheRightEdge) {
  LayoutDialog dlg;
  Open(dlg, 1800, 780);
  EXPECT_EQ(dlg.GetControl(ids::kCloseButton)->GetRect().right, 1800 - 12);
  EXPECT_LT(dlg.GetControl(ids::kMaximizeButton)->GetRect().right,
            dlg.GetControl(ids::kCloseButton)->GetRect().left + 1);
  // The pages stay centred in the wider window.
  ui::Rect page = dlg.GetControl(ids::kPageKeys)->GetRect();
  // Allows 1 px so that an odd leftover width can split unevenly.
  EXPECT_NEAR(page.left, 1800 - page.right, 1);
}

TEST_F(MainLayoutTest, TextsFollowTheLanguage) {
  LayoutDialog dlg;
  Open(dlg);
  struct TextCase {
    int id;
    int key;
  };
  const TextCase titles[] = {{ids::kHomeHint, 57},        {ids::kApplyButton, 22},
                             {ids::kGameModeOff, 607},    {ids::kScrollReversed, 602},
                             {ids::kPlayToggle, 366},     {ids::kItemValueLabel, 392},
                             {ids::kLeftLockCaption, 672}, {ids::kPointerSlowLabel, 632},
                             {ids::kDoubleClickFastLabel, 633}, {ids::kMouseSettingsButton, 641}};
  // Applies the texts in each language and compares every title against that language's file.
  for (int language : {kLanguageEnglish, kLanguageChinese}) {
    SetCurrentLanguageId(language);
    ApplyLayoutTexts(dlg);
    for (const TextCase& t : titles) {
      // Rejects an empty entry, since an empty title would otherwise match an empty lookup and
      // pass unnoticed.
      EXPECT_FALSE(Lan(t.key).empty()) << language << " key " << t.key;
      Title(dlg, t.id, Lan(t.key));
    }
    EXPECT_EQ(dlg.GetControl<ui::MTabCtrl>(ids::kTabCtrl)->GetItemText(4), Lan(76));
    EXPECT_EQ(dlg.GetControl<ui::MComboBox>(ids::kSleepCombo)->GetItemText(0), "1 " + Lan(611));
    EXPECT_EQ(dlg.GetControl(ids::kPointerHelp)->GetTooltip(), Lan(639) + "\n" + Lan(640));
    EXPECT_EQ(dlg.GetControl(ids::kDpiReset)->GetTooltip(), Lan(253));
    // DpiLevelId(5) is the sixth level, so its suffix is "6".
    Title(dlg, ids::DpiLevelId(5), Lan(261) + "6");
    Title(dlg, ids::kTitleText, "Zintor Q57 mouse");  // never translated
  }
  // The two languages really differ, so a switch is visible.
  SetCurrentLanguageId(kLanguageEnglish);
  std::string english = Lan(76);
  SetCurrentLanguageId(kLanguageChinese);
  EXPECT_NE(english, Lan(76));
  // A switch keeps what the pages put into their lists and the selections.
  auto* sleep = dlg.GetControl<ui::MComboBox>(ids::kSleepCombo);
  sleep->SetCurSel(2);
  ApplyLayoutTexts(dlg);
  EXPECT_EQ(sleep->GetCurSel(), 2);
  EXPECT_EQ(sleep->GetTitle(), "5 " + Lan(611));
}

// Every picture file a control names, in the program folder's spelling.
std::set<std::string> NamedImages(const ui::MDialog& dlg) {
  std::set<std::string> files;
  auto add = [&](std::string f) {
    if (f.empty()) return;
    for (char& ch : f) {
      if (ch == '\\') ch = '/';
    }
    files.insert(f);
  };
  for (ui::MControl* c : dlg.GetControls()) {
    add(c->GetImage());
    if (auto* s = dynamic_cast<ui::CSwitchButton*>(c)) {
      add(s->GetOffImage());
      add(s->GetOnImage());
    }
    if (auto* b = dynamic_cast<ui::BatteryCtrl*>(c)) {
      add(b->GetBackgroundImage());
      add(b->GetChargeImage());
      add(b->GetValueImage());
    }
    if (auto* i = dynamic_cast<ui::CIconButton*>(c)) add(i->GetIcon());
    if (auto* s = dynamic_cast<ui::MSlider*>(c)) add(s->GetBarImage());
    if (auto* t = dynamic_cast<ui::MTabCtrl*>(c)) {
      for (const auto& item : t->GetItems()) add(item.icon);
    }
  }
  return files;
}

// Besides the images named after the first placement, checks three pictures switched to later and
// 109 emoji files. Each must be a regular file larger than 100 bytes in ZQ_BIN_DIR.
TEST_F(MainLayoutTest, EveryNamedPictureIsDrawn) {
  LayoutDialog dlg;
  Open(dlg);
  std::set<std::string> files = NamedImages(dlg);
  EXPECT_GT(files.size(), 30u);
  // Pictures the pages switch to later, and the emoji picker's.
  for (const char* later : {"sysbtn_restore.png", "icon/icon_stop_rec.png", "img_button.png"}) {
    files.insert(later);
  }
  for (int n = 0; n < 109; ++n) {
    char name[40];
    // %02d pads to at least two digits, so 5 gives "05" and 108 gives "108".
    std::snprintf(name, sizeof name, "Emoji/wechat_emoji_%02d.png", n);
    files.insert(name);
  }
  const std::filesystem::path bin = ZQ_BIN_DIR;
  for (const std::string& f : files) {
    // ASSERT stops at a missing file before file_size, which throws a filesystem_error on a path
    // that does not exist.
    ASSERT_TRUE(std::filesystem::is_regular_file(bin / f)) << f;
    EXPECT_GT(std::filesystem::file_size(bin / f), 100u) << f;
  }
}

}  // namespace
}  // namespace zq
