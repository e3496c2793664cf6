// The main window over the simulated mouse with the real device operations: what the mouse
// holds arrives in the store and on the pages, what the store holds reaches the mouse (as its
// firmware reads it), and the mouse's own buttons show up on the DPI page.

#include <gtest/gtest.h>

#include <optional>

#include "MainWindowRig.h"
#include "buttons/Emoji.h"
#include "buttons/FunctionCatalogue.h"
#include "sim/FirmwareDecoders.h"
#include "store/ConfigStore.h"

namespace zq::test {
namespace {

using sim::SimMode;

// The result of GetConfig is ignored, so a key that cannot be read yields whatever GetConfig left
// in the initially empty string.
std::string Config(ConfigStore& store, int profile, const std::string& key) {
  std::string value;
  store.GetConfig(profile, key, value);
  return value;
}

// Linear search of the profile's list; the first row with the position wins, and nullopt means the
// store has none.
std::optional<ButtonAssignment> AssignmentOf(ConfigStore& store, int profile, int keyCode) {
  std::vector<ButtonAssignment> all;
  store.ListAssignments(profile, all);
  for (const ButtonAssignment& a : all) {
    if (a.key_code == keyCode) return a;
  }
  return std::nullopt;
}

// Each slot takes 4 bytes of the key-code array, so slot 5 covers bytes 20 to 23. The whole array
// is read, patched and written back, which leaves the other slots as they were.
void SetSlot(sim::SimulatedMouse& mouse, int profileIndex, int slot,
             std::array<uint8_t, 4> code) {
  sim::SimulatedMouse::KeyCodes codes = mouse.KeyCodesOf(profileIndex);
  std::copy(code.begin(), code.end(), codes.begin() + 4 * slot);
  mouse.SetKeyCodes(profileIndex, codes);
}

// A missing control counts as unchecked, so the expectation fails instead of dereferencing null.
bool Checked(DeviceMainDlg& dialog, int id) {
  auto* control = dialog.GetControl<ui::MCheckable>(id);
  return control != nullptr && control->GetCheck();
}

class DeviceRoundTrip : public ::testing::Test {
 protected:
  MainWindowRig rig;

  // Walks the recorded dialogs newest first and returns the first two texts of the latest
  // "MessageBox" that has at least two; an empty pair means there was none.
  std::pair<std::string, std::string> LastBox() const {
    auto dialogs = rig.host.Dialogs();
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
      if (it->windowText == "MessageBox" && it->texts.size() >= 2) {
        return {it->texts[0], it->texts[1]};
      }
    }
    return {};
  }
};

TEST_F(DeviceRoundTrip, StartUpStoresAndShowsWhatTheMouseHolds) {
  // Behind the receiver, so that all four report-rate buttons are on the page.
  rig.mouse->SetMode(SimMode::Receiver);
  sim::SimulatedMouse::Block block = rig.mouse->SettingsBlock(0);
  block[2] = 3;  // 500 Hz
  block[4] = 3;  // active level 3
  block[43] = 7;  // debounce, ms
  // Level DPI values are 16-bit little-endian at byte 5 + 2 × level. For level 2 that is bytes 9
  // and 10: 2100 is 0x0834, so 0x34 and then 0x08.
  block[5 + 2 * 2] = 2100 & 0xFF;
  block[6 + 2 * 2] = 2100 >> 8;
  rig.mouse->SetSettingsBlock(0, block);
  SetSlot(*rig.mouse, 0, SlotOfPosition(3), {0x10, 0x03, 0x0E, 0x00});  // Ctrl+Shift+K
  rig.mouse->SetBattery(73, 1);
  rig.mouse->SetFirmwareDigits("105");

  rig.Start();

  EXPECT_EQ(rig.StatusText(), rig.Text(52));
  // The block's active level 3 is stored zero-based as "2", while the report-rate byte 3 is stored
  // as is.
  EXPECT_EQ(Config(rig.store, 1, "dpi_index"), "2");
  EXPECT_EQ(Config(rig.store, 1, "dpi_group2_value"), "2100");
  EXPECT_EQ(Config(rig.store, 1, "report_rate"), "3");
  const std::optional<ButtonAssignment> key = AssignmentOf(rig.store, 1, 3);
  ASSERT_TRUE(key.has_value());
  // The slot's bytes 0x03 and 0x0E arrive as the modifier mask (macro_value2) and the key usage
  // (macro_value).
  EXPECT_EQ(key->macro_type, static_cast<int>(FunctionType::KeyCombination));
  EXPECT_EQ(key->macro_value, 0x0E);
  EXPECT_EQ(key->macro_value2, 0x03);

  DeviceMainDlg& w = *rig.dialog;
  EXPECT_TRUE(Checked(w, ids::DpiLevelId(2)));
  EXPECT_FALSE(Checked(w, ids::DpiLevelId(1)));
  EXPECT_EQ(w.GetControl<ui::DPIControl>(ids::DpiLevelId(2))->GetDPIValue(), 2100);
  // The slider shows DPI / 100: 2100 gives 21.
  EXPECT_EQ(w.GetControl<ui::DPISlider>(ids::kDpiSlider)->GetProgress(), 21);
  EXPECT_EQ(w.Performance().CurrentDpiLevelControl(), ids::DpiLevelId(2));
  EXPECT_TRUE(Checked(w, ids::kRate500));
  EXPECT_FALSE(Checked(w, ids::kRate125));
  EXPECT_EQ(w.GetControl<ui::MEdit>(ids::kDebounceEdit)->GetTitle(), "7");
  EXPECT_EQ(w.GetControl<ui::BatteryCtrl>(ids::kBattery)->GetBatteryLevel(), 73);
  // The digits "105" are shown dot-separated.
  EXPECT_EQ(w.GetControl<ui::MText>(ids::kMouseFirmwareValue)->GetTitle(), "1.0.5");
}

TEST_F(DeviceRoundTrip, ApplyWritesTheStoredSettingsAsTheFirmwareReadsThem) {
  rig.Start();
  ASSERT_TRUE(rig.store.SetConfig(1, "dpi_group1_value", "2500"));
  ASSERT_TRUE(rig.store.SetConfig(1, "dpi_index", "1"));
  ASSERT_TRUE(rig.store.SetConfig(1, "report_rate", "2"));
  ButtonAssignment combo;
  combo.profile = 1;
  combo.key_code = 4;
  combo.macro_type = static_cast<int>(FunctionType::KeyCombination);
  combo.macro_value = 0x1D;  // Z
  combo.macro_value2 = 0x05;  // Ctrl+Alt
  ASSERT_NE(rig.store.SaveAssignment(combo), 0);

  rig.host.AnswerWith(rig.RunOneCycle());
  ASSERT_TRUE(rig.dialog->UserClick(ids::kApplyButton));
  rig.Settle();

  const sim::DecodedSettings settings = sim::DecodeSettingsBlock(rig.mouse->SettingsBlock(0));
  EXPECT_EQ(settings.levels[1].dpi, 2500);
  // Stored index 1 goes out as the mouse's one-based level 2, and stored rate "2" decodes as 250
  // Hz.
  EXPECT_EQ(settings.active_level, 2);
  EXPECT_EQ(settings.report_rate_hz, 250);
  EXPECT_EQ(rig.mouse->ActiveDpiLevel(), 2);
  const sim::DecodedFunction key = sim::DecodeSlot(rig.mouse->KeyCodesOf(0), SlotOfPosition(4));
  EXPECT_EQ(key.action, sim::ButtonAction::Key);
  EXPECT_EQ(key.modifiers, 0x05);
  EXPECT_EQ(key.usage, 0x1D);
  // The last message box carries texts 115 and 210, the one the apply shows when it completes.
  EXPECT_EQ(LastBox(), std::make_pair(rig.Text(115), rig.Text(210)));
}

TEST_F(DeviceRoundTrip, PerformanceTabChangesReachTheMouseOnlyOnApply) {
  rig.mouse->SetMode(SimMode::Receiver);  // all four rates offered
  rig.Start();
  DeviceMainDlg& w = *rig.dialog;
  const sim::DecodedSettings before = sim::DecodeSettingsBlock(rig.mouse->SettingsBlock(0));
  // Drains the traffic recorded during start-up, so the empty check below sees only what the edits
  // sent.
  rig.device->Take();

  ASSERT_TRUE(w.UserClick(ids::kTabCtrl, 2));
  ASSERT_TRUE(w.UserType(ids::DpiLevelId(2), "1650"));
  ASSERT_TRUE(w.UserFinishEdit(ids::DpiLevelId(2)));
  // The typed 1650 is stored and shown as 1700. Editing level 2 also makes it the active index,
  // replacing the factory's index 1.
  EXPECT_EQ(w.GetControl<ui::DPIControl>(ids::DpiLevelId(2))->GetDPIValue(), 1700);
  EXPECT_EQ(Config(rig.store, 1, "dpi_index"), "2");
  EXPECT_EQ(Config(rig.store, 1, "dpi_group2_value"), "1700");
  for (int id : {ids::kRate500, ids::kLiftOff2mm, ids::kScrollReversed, ids::kGameModeOff,
                 ids::kSensorOption2}) {
    ASSERT_TRUE(w.UserClick(id)) << id;
  }
  ASSERT_TRUE(w.UserChoose(ids::kSleepCombo, 5));  // 30 minutes
  ASSERT_TRUE(w.UserClick(ids::kTabCtrl, 1));
  ASSERT_TRUE(w.UserType(ids::kDebounceEdit, "12"));
  ASSERT_TRUE(w.UserFinishEdit(ids::kDebounceEdit));

  // Stored, not sent: the mouse still holds what it had.
  rig.Settle();
  EXPECT_TRUE(rig.device->Take().empty());
  EXPECT_EQ(sim::DecodeSettingsBlock(rig.mouse->SettingsBlock(0)).levels[2].dpi,
            before.levels[2].dpi);

  rig.host.AnswerWith(rig.RunOneCycle());
  ASSERT_TRUE(w.UserClick(ids::kApplyButton));
  rig.Settle();

  const sim::DecodedSettings s = sim::DecodeSettingsBlock(rig.mouse->SettingsBlock(0));
  EXPECT_EQ(s.levels[2].dpi, 1700);
  // Stored index 2 is sent one-based as level 3.
  EXPECT_EQ(s.active_level, 3);
  EXPECT_EQ(rig.mouse->ActiveDpiLevel(), 3);
  EXPECT_EQ(s.report_rate_hz, 500);
  EXPECT_EQ(s.liftoff, 2);
  EXPECT_EQ(s.scroll_direction, 1);
  EXPECT_EQ(s.game_mode, 1);
  // The store held what the mouse had; the click turned the second option over.
  std::array<bool, 3> sensors = before.sensor_options;
  sensors[1] = !sensors[1];
  // Only the second sensor option flips; the other two keep the values the mouse reported at
  // start.
  EXPECT_EQ(s.sensor_options, sensors);
  EXPECT_EQ(s.sleep_time, 30);
  EXPECT_EQ(s.debounce_ms, 12);
}

TEST_F(DeviceRoundTrip, LightingModeGoesOutByItsOwnTaskAndTheMouseOwnChangeIsOnlyShown) {
  rig.Start();
  DeviceMainDlg& w = *rig.dialog;
  auto* list = w.GetControl<ui::MComboBox>(ids::kLightingCombo);
  ASSERT_TRUE(list->SetCurSel(5));
  EXPECT_EQ(w.OnMessage(ids::kLightingCombo, ui::kEventClick, 5, 0), 1);
  EXPECT_EQ(Config(rig.store, 1, "light_mode"), "5");
  // The store already holds mode 5 here, but the mouse only receives it once the queued task runs
  // during Settle.
  rig.Settle();
  EXPECT_EQ(rig.mouse->LightingMode(), 5);

  // The mouse switches its lighting itself: shown and stored, but the window's own choice stays,
  // so the next lighting task still sends the mode chosen in the list.
  ASSERT_TRUE(rig.mouse->PushLightingChange(2));
  rig.Poll();
  EXPECT_EQ(list->GetCurData(), 2);
  EXPECT_EQ(Config(rig.store, 1, "light_mode"), "2");
  // The poll updates the list and the store to 2, yet the page's own mode stays 5.
  EXPECT_EQ(w.Performance().CurrentLightingMode(), 5);
}

TEST_F(DeviceRoundTrip, DpiButtonOfTheMouseChecksTheLevelAndStoresIt) {
  SetSlot(*rig.mouse, 0, 5, {0xF0, 0x01, 0x03, 0x00});  // DPI cycle on button 6
  rig.Start();
  // The store is zero-based, so "1" is the factory's second level.
  ASSERT_EQ(Config(rig.store, 1, "dpi_index"), "1");  // the factory's level 2

  rig.mouse->PressButton(5, 0);
  rig.Poll();

  // One press moves the mouse from level 2 to 3; the poll stores it zero-based as "2" and checks
  // that level on the page.
  EXPECT_EQ(rig.mouse->ActiveDpiLevel(), 3);
  EXPECT_EQ(Config(rig.store, 1, "dpi_index"), "2");
  DeviceMainDlg& w = *rig.dialog;
  EXPECT_TRUE(Checked(w, ids::DpiLevelId(2)));
  EXPECT_FALSE(Checked(w, ids::DpiLevelId(1)));
  EXPECT_EQ(w.Performance().CurrentDpiLevelControl(), ids::DpiLevelId(2));
  EXPECT_EQ(w.GetControl<ui::DPISlider>(ids::kDpiSlider)->GetProgress(),
            w.GetControl<ui::DPIControl>(ids::DpiLevelId(2))->GetDPIValue() / 100);
}

TEST_F(DeviceRoundTrip, EmojiButtonOfTheMouseTypesItsText) {
  SetSlot(*rig.mouse, 0, 4, {0x50, 0x02, 0x00, 0x00});
  rig.Start();
  rig.mouse->PressButton(4, 0);
  rig.Poll();
  // Guards against an empty emoji text, which would make the equality below pass vacuously.
  ASSERT_FALSE(EmojiCodeOf(2).empty());
  EXPECT_EQ(rig.keystrokes.Text(), EmojiCodeOf(2));
}

TEST_F(DeviceRoundTrip, UnplugShowsTheNoDeviceStateAndKeepsWhatWasRead) {
  sim::SimulatedMouse::Block block = rig.mouse->SettingsBlock(0);
  // Level 0's DPI sits in bytes 5 and 6; 1300 is 0x0514.
  block[5] = 1300 & 0xFF;
  block[6] = 1300 >> 8;
  rig.mouse->SetSettingsBlock(0, block);
  rig.Start();
  ASSERT_EQ(Config(rig.store, 1, "dpi_group0_value"), "1300");

  rig.mouse->Unplug();
  rig.Settle();
  rig.Poll();

  EXPECT_EQ(rig.StatusText(), rig.Text(50));
  EXPECT_FALSE(rig.Tabs().IsEnabled());
  EXPECT_TRUE(rig.dialog->GetControl(ids::kHomeHint)->IsVisible());
  // Unplugging keeps both the stored value and the one the control shows.
  EXPECT_EQ(Config(rig.store, 1, "dpi_group0_value"), "1300");
  EXPECT_EQ(rig.dialog->GetControl<ui::DPIControl>(ids::DpiLevelId(0))->GetDPIValue(), 1300);
}

}  // namespace
}  // namespace zq::test
