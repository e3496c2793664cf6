// The settings tab's system part in the real window over the simulated mouse: the desktop's
// pointer settings through an in-memory desktop, and switching the interface language.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "MainWindowRig.h"
#include "platform/IniFile.h"
#include "platform/PointerSettings.h"
#include "shell/pages/SettingsPage.h"

namespace zq::test {
namespace {

using sim::SimMode;

// A desktop that keeps its pointer settings in memory and counts the writes it takes.
class FakeDesktop final : public PointerSettings {
 public:
  // The starting values are the desktop's state in every test unless it changes them. The speed
  // slider shows speed minus one, so speed 10 sits at position 9 and speed 15 at position 14.
  int speed = 10;
  bool precision = true;
  std::uint32_t lines = 3;
  int doubleClick = 550;
  // Each setting in this set reports Has() as false, and the page gets reason key 681 for it.
  std::set<PointerSetting> missing;
  // A refused write is still logged in `writes`, but it leaves the value unchanged and returns
  // false.
  bool refuseWrites = false;
  // One "name value" string per write attempt, in call order. Tests compare the whole list.
  std::vector<std::string> writes;
  // Set by Watch(). A test calls it to act as the desktop announcing a change.
  std::function<void()> changed;

  bool Has(PointerSetting s) const override { return missing.count(s) == 0; }
  int MissingReasonKey(PointerSetting s) const override { return Has(s) ? 0 : 681; }
  std::optional<int> Speed() override { return speed; }
  bool SetSpeed(int v) override { return Write("speed", v, speed); }
  std::optional<bool> Precision() override { return precision; }
  // Write() works on int slots, so the flag goes in as 0 or 1 and is copied back.
  // SetPrecision(true) logs "precision 1".
  bool SetPrecision(bool on) override {
    int v = on;
    int current = precision;
    const bool ok = Write("precision", v, current);
    precision = current != 0;
    return ok;
  }
  std::optional<std::uint32_t> WheelLines() override { return lines; }
  // The line count passes through an int slot and back. The log shows it as that int.
  bool SetWheelLines(std::uint32_t v) override {
    int current = static_cast<int>(lines);
    const bool ok = Write("lines", static_cast<int>(v), current);
    lines = static_cast<std::uint32_t>(current);
    return ok;
  }
  std::optional<int> DoubleClickTime() override { return doubleClick; }
  bool SetDoubleClickTime(int v) override { return Write("double-click", v, doubleClick); }
  void Watch(std::function<void()> c) override { changed = std::move(c); }

 private:
  // The attempt is logged before the refusal check, so refused changes still appear in `writes`.
  bool Write(const std::string& name, int value, int& slot) {
    writes.push_back(name + " " + std::to_string(value));
    if (refuseWrites) return false;
    slot = value;
    return true;
  }
};

class SettingsPageTest : public ::testing::Test {
 protected:
  // The desktop must be set before Start() so the window is built with it. Tab index 4 is the tab
  // whose panel this file tests.
  void SetUp() override {
    rig.pointerSettings = &desktop;
    rig.Start();
    rig.dialog->SelectTabIndex(4);
  }
  ui::MDialog& W() { return *rig.dialog; }
  std::string Title(int id) { return W().GetControl<ui::MControlFont>(id)->GetTitle(); }
  int Position(int id) { return W().GetControl<ui::MSlider>(id)->GetProgress(); }
  bool Checked(int id) { return W().GetControl<ui::MCheckable>(id)->GetCheck(); }
  bool Enabled(int id) { return W().GetControl(id)->IsEnabled(); }

  // Declared before `rig` so it is destroyed after it. The rig keeps a pointer to it.
  FakeDesktop desktop;
  MainWindowRig rig;
};

// A double-click time of 500 is not in the table, so the slider falls to position 0 while the
// label keeps the real 500. Page-scroll lines show "0" in a disabled edit. Reading never writes.
TEST_F(SettingsPageTest, PanelShowsTheDesktopsValuesIncludingATimeTheTableLacks) {
  desktop.speed = 15;
  desktop.precision = false;
  desktop.lines = kWheelPageScroll;
  desktop.doubleClick = 500;
  rig.dialog->Settings().LoadPointerSettings();

  EXPECT_EQ(Position(ids::kPointerSpeedSlider), 14);
  EXPECT_EQ(Title(ids::kPointerSpeedValue), "15");
  EXPECT_FALSE(Checked(ids::kPointerPrecision));
  EXPECT_TRUE(Checked(ids::kScrollOneScreen));
  EXPECT_FALSE(Checked(ids::kScrollByLines));
  EXPECT_EQ(Title(ids::kScrollLinesEdit), "0");
  EXPECT_FALSE(Enabled(ids::kScrollLinesEdit));
  EXPECT_EQ(Position(ids::kDoubleClickSlider), 0);
  EXPECT_EQ(Title(ids::kDoubleClickValue), "500");
  EXPECT_TRUE(desktop.writes.empty());
}

TEST_F(SettingsPageTest, DoubleClickTableMapsEveryPositionBothWays) {
  // Position p gives 900 - 70*p: position 3 is 690 and position 5 is 550. Any time outside the
  // table maps back to position 0.
  const int times[] = {900, 830, 760, 690, 620, 550, 480, 410, 340, 270, 200};
  for (int position = 0; position < 11; ++position) {
    EXPECT_EQ(DoubleClickTimeOfPosition(position), times[position]);
    EXPECT_EQ(DoubleClickPositionOfTime(times[position]), position);
  }
  EXPECT_EQ(DoubleClickPositionOfTime(500), 0);
}

// InputSlide(..., false) only drags. Position 16 shows "17" but writes nothing. UserSlide releases
// at 16, which writes speed 17. Double-click position 3 writes 690.
TEST_F(SettingsPageTest, SlidersApplyWhereTheyAreLetGo) {
  // Dragging moves the label only; the desktop gets the value on release.
  W().InputSlide(W().GetControl(ids::kPointerSpeedSlider), 16, false);
  EXPECT_EQ(Title(ids::kPointerSpeedValue), "17");
  EXPECT_TRUE(desktop.writes.empty());
  W().UserSlide(ids::kPointerSpeedSlider, 16);
  W().UserSlide(ids::kDoubleClickSlider, 3);
  EXPECT_EQ(desktop.writes, (std::vector<std::string>{"speed 17", "double-click 690"}));
  EXPECT_EQ(desktop.speed, 17);
  EXPECT_EQ(Title(ids::kDoubleClickValue), "690");
}

// One-screen writes kWheelPageScroll and disables the edit. Going back to lines writes 3 again and
// shows it.
TEST_F(SettingsPageTest, WheelModeAndLines) {
  W().UserClick(ids::kScrollOneScreen);
  EXPECT_EQ(desktop.lines, kWheelPageScroll);
  EXPECT_EQ(Title(ids::kScrollLinesEdit), "0");
  EXPECT_FALSE(Enabled(ids::kScrollLinesEdit));
  W().UserClick(ids::kScrollByLines);
  EXPECT_EQ(desktop.lines, 3u);
  EXPECT_EQ(Title(ids::kScrollLinesEdit), "3");
  EXPECT_TRUE(Enabled(ids::kScrollLinesEdit));

  // A typed number is kept within 1..20 when the edit is finished, and applied.
  struct Case {
    const char* typed;
    const char* shown;
    std::uint32_t applied;
  };
  // Out-of-range input is clamped when the edit is finished: 0 becomes 1, 25 becomes 20, and 7
  // stays.
  for (const Case& c : {Case{"0", "1", 1}, Case{"25", "20", 20}, Case{"7", "7", 7}}) {
    SCOPED_TRACE(c.typed);
    W().UserType(ids::kScrollLinesEdit, c.typed);
    W().UserFinishEdit(ids::kScrollLinesEdit);
    EXPECT_EQ(Title(ids::kScrollLinesEdit), c.shown);
    EXPECT_EQ(desktop.lines, c.applied);
  }
}

TEST_F(SettingsPageTest, PrecisionBoxSetsAcceleration) {
  W().UserClick(ids::kPointerPrecision);
  EXPECT_FALSE(desktop.precision);
  W().UserClick(ids::kPointerPrecision);
  EXPECT_TRUE(desktop.precision);
}

// With every write refused, the controls go back to the desktop's values: speed 10 at position 9,
// and scrolling by lines.
TEST_F(SettingsPageTest, RefusedChangeIsNotShownAsApplied) {
  desktop.refuseWrites = true;
  W().UserSlide(ids::kPointerSpeedSlider, 3);
  W().UserClick(ids::kScrollOneScreen);
  EXPECT_EQ(Position(ids::kPointerSpeedSlider), 9);
  EXPECT_EQ(Title(ids::kPointerSpeedValue), "10");
  EXPECT_TRUE(Checked(ids::kScrollByLines));
  EXPECT_FALSE(Checked(ids::kScrollOneScreen));
}

// Only the wheel setting is missing, so only its three controls are disabled with the reason text.
// The speed slider keeps an empty tooltip.
TEST_F(SettingsPageTest, SettingsTheDesktopLacksAreDisabledWithTheReason) {
  desktop.missing = {PointerSetting::kWheelLines};
  rig.dialog->Settings().LoadPointerSettings();
  for (int id : {ids::kScrollOneScreen, ids::kScrollByLines, ids::kScrollLinesEdit}) {
    EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(W().GetControl(id)->GetTooltip(), rig.Text(681)) << id;
  }
  EXPECT_TRUE(Enabled(ids::kPointerSpeedSlider));
  EXPECT_EQ(W().GetControl(ids::kPointerSpeedSlider)->GetTooltip(), "");
}

// A rig with no pointer settings disables every pointer control and gives each the text for key
// 680.
TEST_F(SettingsPageTest, WithoutADesktopBackendNothingPretendsToApply) {
  MainWindowRig bare;  // no pointer settings at all
  bare.Start();
  for (int id : {ids::kPointerSpeedSlider, ids::kPointerPrecision, ids::kScrollByLines,
                 ids::kDoubleClickSlider}) {
    EXPECT_FALSE(bare.dialog->GetControl(id)->IsEnabled()) << id;
    EXPECT_EQ(bare.dialog->GetControl(id)->GetTooltip(), bare.Text(680)) << id;
  }
}

// Activation re-reads the desktop only while the settings tab is shown. The Watch callback
// re-reads on any tab once the rig has settled.
TEST_F(SettingsPageTest, ActivationOnTheSettingsTabAndDesktopNotificationsReRead) {
  desktop.speed = 4;
  W().InputActivate(true);
  EXPECT_EQ(Title(ids::kPointerSpeedValue), "4");

  // On another tab the panel is not re-read.
  rig.dialog->SelectTabIndex(0);
  desktop.speed = 6;
  W().InputActivate(true);
  EXPECT_EQ(Title(ids::kPointerSpeedValue), "4");

  // A change the desktop announces shows without an activation.
  ASSERT_TRUE(desktop.changed);
  desktop.changed();
  rig.Settle();
  EXPECT_EQ(Title(ids::kPointerSpeedValue), "6");
}

TEST_F(SettingsPageTest, RestoreWritesOnlyWhatDiffersFromTheDefaults) {
  // Precision and double-click differ from the defaults. The log is cleared after loading, so only
  // the restore's writes are left to compare.
  desktop.precision = false;
  desktop.doubleClick = 830;
  rig.dialog->Settings().LoadPointerSettings();
  desktop.writes.clear();

  rig.dialog->SelectTabIndex(1);  // the restore button is on the buttons tab
  rig.host.AnswerClick(33);       // confirm the restore
  rig.host.AnswerWith(rig.RunOneCycle());
  ASSERT_TRUE(W().UserClick(ids::kRestoreButton));
  rig.Settle();

  EXPECT_EQ(desktop.writes, (std::vector<std::string>{"precision 1", "double-click 550"}));
  EXPECT_TRUE(Checked(ids::kPointerPrecision));
  EXPECT_EQ(Title(ids::kDoubleClickValue), "550");
}

// --- language ---------------------------------------------------------------------------------

// Every text the window shows: titles, tooltips, list and tab items, by control.
std::map<std::string, std::string> Texts(ui::MDialog& w) {
  // Keys are "id#n", with n counting controls in GetControls() order. Controls sharing an ID stay
  // apart, and two windows match only if their controls come in the same order.
  std::map<std::string, std::string> texts;
  int n = 0;
  for (ui::MControl* c : w.GetControls()) {
    const std::string key = std::to_string(c->GetID()) + "#" + std::to_string(n++);
    texts[key + " tip"] = c->GetTooltip();
    if (auto* f = dynamic_cast<ui::MControlFont*>(c)) texts[key + " title"] = f->GetTitle();
    if (auto* combo = dynamic_cast<ui::MComboBox*>(c)) {
      for (int i = 0; i < combo->GetItemCount(); ++i) {
        texts[key + " item " + std::to_string(i)] = combo->GetItemText(i);
      }
    }
    if (auto* tabs = dynamic_cast<ui::MTabCtrl*>(c)) {
      for (int i = 0; i < tabs->GetItemCount(); ++i) {
        texts[key + " tab " + std::to_string(i)] = tabs->GetItemText(i);
      }
    }
  }
  return texts;
}

std::vector<std::string> Differences(const std::map<std::string, std::string>& a,
                                     const std::map<std::string, std::string>& b) {
  // One-way comparison: each key of `a` that is missing from `b` (shown as '-') or differs is
  // reported. Extra keys in `b` are ignored.
  std::vector<std::string> out;
  for (const auto& [key, text] : a) {
    auto it = b.find(key);
    if (it == b.end() || it->second != text) {
      out.push_back(key + ": '" + text + "' / '" + (it == b.end() ? "-" : it->second) + "'");
    }
  }
  return out;
}

std::string FileText(int language, int key) {
  // Reads the text straight from language/<id>.lan, section LAN. This bypasses whatever texts the
  // program has loaded.
  return ReadProfileString(MainWindowRig::ProgramFolder() + "language/" +
                               std::to_string(language) + ".lan",
                           "LAN", std::to_string(key));
}

// A fresh window started in Chinese must show the same texts as the switched one. Switching back
// must reproduce the first English snapshot exactly.
TEST_F(SettingsPageTest, SwitchingLanguageAndBackSetsEveryTextAsAFreshStartWould) {
  const auto english = Texts(W());

  ASSERT_TRUE(W().UserChoose(ids::kLanguageCombo, 1));
  EXPECT_EQ(CurrentLanguageId(), kLanguageChinese);
  EXPECT_EQ(rig.registry.Read("LCID"), std::optional<std::string>("2052"));
  // Texts straight from the Chinese file, not from the program.
  EXPECT_EQ(rig.Tabs().GetItemText(4), FileText(kLanguageChinese, 76));
  EXPECT_EQ(Title(ids::kApplyButton), FileText(kLanguageChinese, 22));
  const auto switched = Texts(W());

  // A window that starts in Chinese shows exactly what the switched one does.
  MainWindowRig chinese;
  // The language must be set before Start() so the second window is built in Chinese.
  SetCurrentLanguageId(kLanguageChinese);
  chinese.pointerSettings = &desktop;
  chinese.Start();
  chinese.dialog->SelectTabIndex(4);
  EXPECT_EQ(Differences(switched, Texts(*chinese.dialog)), std::vector<std::string>{});
  chinese.dialog.reset();

  ASSERT_TRUE(W().UserChoose(ids::kLanguageCombo, 0));
  EXPECT_EQ(CurrentLanguageId(), kLanguageEnglish);
  EXPECT_EQ(Differences(english, Texts(W())), std::vector<std::string>{});
}

TEST_F(SettingsPageTest, LanguageChangeIsRefusedOfflineAndOnBluetooth) {
  struct Case {
    const char* name;
    std::function<void(MainWindowRig&)> connect;
    int textKey;
  };
  // Each case gives the refusal text key: 57 for a mouse switched off behind the receiver, 56 for
  // Bluetooth.
  const Case cases[] = {
      {"mouse switched off behind the receiver",
       [](MainWindowRig& r) {
         r.mouse->SetMouseOn(false);
         r.mouse->SetMode(SimMode::Receiver);
         r.Settle();
       },
       57},
      {"Bluetooth",
       [](MainWindowRig& r) {
         r.mouse->SetMode(SimMode::Bluetooth);
         r.Settle();
       },
       56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MainWindowRig r;
    r.Start();
    c.connect(r);
    // Cleared so only dialogs raised by the refusal are checked.
    r.host.Clear();
    // The tab strip may be unusable meanwhile; the handler must refuse all the same.
    auto* combo = r.dialog->GetControl<ui::MComboBox>(ids::kLanguageCombo);
    // The combo is changed and its handler is called directly, since the tab strip may be
    // disabled. The handler returns 0 and puts the combo back on English.
    combo->SelectData(kLanguageChinese);
    EXPECT_EQ(r.dialog->Settings().OnLanguageSelected(), 0);
    EXPECT_EQ(CurrentLanguageId(), kLanguageEnglish);
    EXPECT_EQ(combo->GetCurData(), kLanguageEnglish);
    const auto dialogs = r.host.Dialogs();
    ASSERT_FALSE(dialogs.empty());
    ASSERT_GE(dialogs.back().texts.size(), 2u);
    // The last dialog's first text is key 576, and its second is the case's reason.
    EXPECT_EQ(dialogs.back().texts[0], r.Text(576));
    EXPECT_EQ(dialogs.back().texts[1], r.Text(c.textKey));
  }
}

}  // namespace
}  // namespace zq::test
