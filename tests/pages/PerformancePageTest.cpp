// The performance tab's handlers as a user drives them: a real main-window layout on the control
// model, a store on a temporary folder, and a host that records what the page asks of the window
// (tasks, message boxes) and answers the boxes as a test tells it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "device/worker/TaskCodes.h"
#include "platform/Localization.h"
#include "shell/layout/MainLayout.h"
#include "shell/pages/ButtonsPage.h"
#include "shell/pages/PerformancePage.h"
#include "store/ConfigStore.h"

namespace zq {
namespace {

// The host's connection modes and message-box answers as the page reads them: tests set
// FakeHost::mode to one of the first three and FakeHost::answer to one of the last two.
constexpr int kCable = 0;
constexpr int kReceiver = 1;
constexpr int kBluetooth = 2;
constexpr int kAccepted = 1;
constexpr int kDeclined = 2;

// Tab indexes of the strip.
constexpr int kKeysTab = 1;
// Index in the tab strip. SetUp selects this one, and some tests switch to the keys or settings
// tab before clicking controls that sit there.
constexpr int kPerformanceTab = 2;
constexpr int kSettingsTab = 4;

// One message box as the page asked for it: text and caption as the page passed them, plus the
// kind argument. Tests compare whole lists of these against the expected boxes.
struct Box {
  int text;
  int caption;
  int kind;
  bool operator==(const Box&) const = default;
};

// Public fields let each test set the profile, connection, online state and box answer before a
// click, then read back the tasks and boxes the page asked for. The window and store are the
// fixture's real ones.
class FakeHost final : public PageHost {
 public:
  FakeHost(ui::MDialog& dlg, ConfigStore& store) : dlg_(dlg), store_(store) {}
  ui::MDialog& Window() override { return dlg_; }
  ConfigStore& Store() override { return store_; }
  int CurrentProfile() const override { return profile; }
  int ConnectionMode() const override { return mode; }
  bool MouseOnline() const override { return online; }
  void QueueTask(int code) override { tasks.push_back(code); }
  // Both task paths append to the same list, so tests can tell whether a task went out but not
  // which path sent it.
  void RunTaskWithWaitDialog(int code) override { tasks.push_back(code); }
  // Every box gets the same preset answer, so a test that needs different answers changes
  // FakeHost::answer between clicks.
  int ShowMessageBox(int text, int caption, int kind) override {
    boxes.push_back({text, caption, kind});
    return answer;
  }
  void ReloadPages() override {}
  int CurrentTabItemId() const override { return ids::kTabItemPerformance; }

  // Profile 2 of the five that SetUp creates. Stored() reads this profile, and StoredIn() checks
  // that the others are left alone.
  int profile = 2;
  int mode = kReceiver;
  bool online = true;
  int answer = kAccepted;
  std::vector<int> tasks;
  std::vector<Box> boxes;

 private:
  ui::MDialog& dlg_;
  ConfigStore& store_;
};

class PerformancePageTest : public ::testing::Test {
 protected:
  // The order matters: the store must hold the profiles before page_.Reload() reads them, and the
  // layout must be built, placed and filled before the page looks up its controls.
  void SetUp() override {
    SetCurrentLanguageId(kLanguageEnglish);
    std::filesystem::create_directories(tmp_.path() + "/db");
    ASSERT_TRUE(store_.OpenDatabase(tmp_.path() + "/", "Q57"));
    // AddProfile must return the ids 1 to 5 in order, so the fixed profile numbers used by the
    // tests (2 for the host, 1 as a bystander) exist.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(store_.AddProfile(std::to_string(800 + i), ""), i + 1);
    dlg_.Create(nullptr, "Zintor Q57 mouse", 0, 0, {0, 0, kDesignWidth, kDesignHeight});
    BuildMainLayout(dlg_);
    PlaceMainLayout(dlg_, dlg_.GetClientRect());
    FillButtonLists(dlg_);
    page_.Reload();
    ShowTab(kPerformanceTab);
  }

  void ShowTab(int index) { dlg_.GetControl<ui::MTabCtrl>(ids::kTabCtrl)->SetSelectItem(index); }
  // What the store holds for the host's profile ("" when nothing).
  std::string Stored(const std::string& key) {
    std::string value;
    store_.GetConfig(host_.profile, key, value);
    return value;
  }
  // The other profiles must never change: every handler writes the current profile only.
  std::string StoredIn(int profile, const std::string& key) {
    std::string value;
    store_.GetConfig(profile, key, value);
    return value;
  }
  bool Checked(int id) const {
    auto* c = dlg_.GetControl<ui::MCheckable>(id);
    // A missing control counts as unchecked, so a wrong id fails the expectation instead of
    // crashing the test.
    return c != nullptr && c->GetCheck();
  }
  ui::DPIControl& Level(int i) const { return *dlg_.GetControl<ui::DPIControl>(ids::DpiLevelId(i)); }
  ui::DPISlider& Slider() const { return *dlg_.GetControl<ui::DPISlider>(ids::kDpiSlider); }
  ui::MEdit& Debounce() const { return *dlg_.GetControl<ui::MEdit>(ids::kDebounceEdit); }
  bool LeftListEnabled() const { return dlg_.GetControl(ids::kLeftButtonList)->IsEnabled(); }

  // The window's routing: every control event of the dialog goes to the page.
  class RoutingDialog : public ui::MDialog {
   public:
    PerformancePage* page = nullptr;
    // Stands in for the main window's routing. Until the fixture's constructor sets page, events
    // are answered with 0, and so is any event the page does not claim.
    int OnMessage(int id, int event, std::int64_t value, std::int64_t extra) override {
      if (page == nullptr) return 0;
      return page->OnControl(id, event, value, extra).value_or(0);
    }
  };

  // Members are built in declaration order, so the folder, store and dialog exist before host_
  // takes references to them and page_ takes the host. They are destroyed in reverse, so page_
  // goes first.
  test::TempDir tmp_;
  ConfigStore store_;
  RoutingDialog dlg_;
  FakeHost host_{dlg_, store_};
  PerformancePage page_{host_};

 public:
  // Set here because page_ is only built after dlg_, so the pointer cannot be given to the
  // dialog's own initializer.
  PerformancePageTest() { dlg_.page = &page_; }
};

// --- DPI levels -------------------------------------------------------------------------------

TEST_F(PerformancePageTest, TypedLevelIsForcedIntoRangeRoundedShownAndStored) {
  struct Case {
    int level;
    const char* typed;
    int whileTyping;  // what the field shows before the edit is finished
    int kept;
  } cases[] = {
      {2, "1650", 1650, 1700}, {0, "1249", 1249, 1200},  {1, "1250", 1250, 1300},
      {3, "150", 150, 200},    {4, "30000", 24000, 24000}, {5, "23960", 23960, 24000},
      {5, "0", 0, 200},
  };
  // Each case types into one level's field, checks the unclamped-below preview, then finishes the
  // edit. For example, "1650" shows 1650 while typing and is kept as 1700. "30000" is cut to 24000
  // at once. "0" shows 0 and becomes 200 only when the edit is finished. So the upper bound
  // applies while typing, and the lower bound and rounding to 100 (half up: 1249→1200, 1250→1300)
  // apply on finish.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(dlg_.UserType(ids::DpiLevelId(c.level), c.typed));
    EXPECT_EQ(Level(c.level).GetDPIValue(), c.whileTyping);
    ASSERT_TRUE(dlg_.UserFinishEdit(ids::DpiLevelId(c.level)));
    EXPECT_EQ(Level(c.level).GetDPIValue(), c.kept);
    // The slider runs in steps of 100 DPI, so a kept 1700 puts it at 17.
    EXPECT_EQ(Slider().GetProgress(), c.kept / 100);
    EXPECT_TRUE(Checked(ids::DpiLevelId(c.level)));
    EXPECT_EQ(Stored("dpi_index"), std::to_string(c.level));
    EXPECT_EQ(Stored("dpi_group" + std::to_string(c.level) + "_value"), std::to_string(c.kept));
  }
  // Profile 1 still holds its level-2 default, so none of the edits above leaked into a profile
  // other than the host's.
  EXPECT_EQ(StoredIn(1, "dpi_group2_value"), "3200");
  EXPECT_TRUE(host_.tasks.empty());  // nothing goes to the mouse before apply
}

TEST_F(PerformancePageTest, TypingOnlyPreviewsUntilTheEditIsFinished) {
  // Only the upper bound is applied while typing: the field and slider preview 24000 (slider 240),
  // and the store keeps the default 1200 until the edit is finished.
  ASSERT_TRUE(dlg_.UserType(ids::kDpiLevel1, "30000"));
  EXPECT_EQ(Level(0).GetDPIValue(), 24000);
  EXPECT_EQ(Slider().GetProgress(), 240);
  EXPECT_EQ(Stored("dpi_group0_value"), "1200");
}

TEST_F(PerformancePageTest, LevelClickMakesItCurrentForTheSliderAndTheSteps) {
  // Clicking level 3 moves the slider to that level's stored 4800, which is 48 in slider steps.
  ASSERT_TRUE(dlg_.UserClick(ids::DpiLevelId(3)));
  EXPECT_EQ(Stored("dpi_index"), "3");
  EXPECT_EQ(Slider().GetProgress(), 48);

  // Dragging previews on the current level; letting go keeps the value.
  ASSERT_TRUE(dlg_.InputSlide(&Slider(), 52, false));
  EXPECT_EQ(Level(3).GetDPIValue(), 5200);
  EXPECT_EQ(Stored("dpi_group3_value"), "4800");
  ASSERT_TRUE(dlg_.InputSlide(&Slider(), 52, true));
  EXPECT_EQ(Stored("dpi_group3_value"), "5200");

  // Each step moves the current level by 100 and stores at once: 5200 → 5300, then two steps down
  // → 5100.
  ASSERT_TRUE(dlg_.UserClick(ids::kDpiAdd));
  EXPECT_EQ(Level(3).GetDPIValue(), 5300);
  EXPECT_EQ(Stored("dpi_group3_value"), "5300");
  ASSERT_TRUE(dlg_.UserClick(ids::kDpiSubtract));
  ASSERT_TRUE(dlg_.UserClick(ids::kDpiSubtract));
  EXPECT_EQ(Stored("dpi_group3_value"), "5100");
  EXPECT_EQ(Level(2).GetDPIValue(), 3200);  // the other levels stay
}

TEST_F(PerformancePageTest, StepsStopAtBothEndsOfTheRange) {
  struct Case {
    const char* typed;
    int button;
    int kept;
  } cases[] = {{"24000", ids::kDpiAdd, 24000}, {"200", ids::kDpiSubtract, 200}};
  // Each case first puts level 1 at an end of the range (24000 or 200), then steps outward. The
  // value, slider and store must not move past that end.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(dlg_.UserType(ids::kDpiLevel1, c.typed));
    ASSERT_TRUE(dlg_.UserFinishEdit(ids::kDpiLevel1));
    ASSERT_TRUE(dlg_.UserClick(c.button));
    EXPECT_EQ(Level(0).GetDPIValue(), c.kept);
    EXPECT_EQ(Slider().GetProgress(), c.kept / 100);
    EXPECT_EQ(Stored("dpi_group0_value"), std::to_string(c.kept));
  }
}

TEST_F(PerformancePageTest, DpiResetAsksAndRestoresEveryLevel) {
  ASSERT_TRUE(dlg_.UserType(ids::DpiLevelId(4), "900"));
  ASSERT_TRUE(dlg_.UserFinishEdit(ids::DpiLevelId(4)));
  // A changed colour that the reset must also put back.
  ASSERT_TRUE(store_.SetConfig(host_.profile, "dpi_group1_rgb", "123"));

  // A declined reset must leave the edited level 4 value, the current index and the shown value
  // untouched. The box must still be asked exactly once.
  host_.answer = kDeclined;
  ASSERT_TRUE(dlg_.UserClick(ids::kDpiReset));
  EXPECT_EQ(host_.boxes, (std::vector<Box>{{258, 253, 4}}));
  EXPECT_EQ(Stored("dpi_group4_value"), "900");
  EXPECT_EQ(Stored("dpi_index"), "4");
  EXPECT_EQ(Level(4).GetDPIValue(), 900);

  host_.answer = kAccepted;
  ASSERT_TRUE(dlg_.UserClick(ids::kDpiReset));
  // The defaults the reset writes for all six levels, both values and colours, even though
  // dpi_count ends at 5. The current level goes back to the first, and the slider to 1200 / 100 =
  // 12.
  const int dpi[] = {1200, 2400, 3200, 4800, 6400, 12000};
  const int rgb[] = {255, 65280, 16711680, 65535, 16776960, 8388736};
  for (int i = 0; i < 6; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(Stored("dpi_group" + n + "_value"), std::to_string(dpi[i])) << i;
    EXPECT_EQ(Stored("dpi_group" + n + "_rgb"), std::to_string(rgb[i])) << i;
    EXPECT_EQ(Level(i).GetDPIValue(), dpi[i]) << i;
  }
  EXPECT_EQ(Stored("dpi_index"), "0");
  EXPECT_EQ(Stored("dpi_count"), "5");
  EXPECT_TRUE(Checked(ids::kDpiLevel1));
  EXPECT_FALSE(Checked(ids::DpiLevelId(4)));
  EXPECT_EQ(Slider().GetProgress(), 12);
  EXPECT_EQ(page_.CurrentDpiLevelControl(), ids::kDpiLevel1);
}

// --- report rate ------------------------------------------------------------------------------

TEST_F(PerformancePageTest, RateButtonsStoreTheirCode) {
  const struct {
    int id;
    const char* code;
  } cases[] = {{ids::kRate500, "3"}, {ids::kRate125, "1"}, {ids::kRate1000, "4"}, {ids::kRate250, "2"}};
  // Each rate button stores its own code: 125→1, 250→2, 500→3, 1000→4. The cases click them out of
  // order, so a code cannot simply follow the previous one.
  for (const auto& c : cases) {
    ASSERT_TRUE(dlg_.UserClick(c.id));
    EXPECT_EQ(Stored("report_rate"), c.code) << c.id;
  }
}

TEST_F(PerformancePageTest, RateResetFollowsTheConnection) {
  const struct {
    int mode;
    const char* code;
    int button;
  } cases[] = {{kReceiver, "2", ids::kRate250}, {kCable, "4", ids::kRate1000}};
  // The reset value depends on the connection: receiver gives 250 Hz (code 2), cable gives 1000 Hz
  // (code 4). Each case starts from 500 and reloads so the page sees the new mode.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    host_.mode = c.mode;
    ASSERT_TRUE(store_.SetConfig(host_.profile, "report_rate", "3"));
    page_.Reload();

    host_.answer = kDeclined;
    ASSERT_TRUE(dlg_.UserClick(ids::kRateReset));
    EXPECT_EQ(Stored("report_rate"), "3");

    host_.answer = kAccepted;
    ASSERT_TRUE(dlg_.UserClick(ids::kRateReset));
    EXPECT_EQ(Stored("report_rate"), c.code);
    EXPECT_TRUE(Checked(c.button));
    // The button for the reset rate must be visible as well as checked, since the set of rate
    // buttons shown follows the connection mode.
    EXPECT_EQ(dlg_.GetControl(c.button)->IsShown(), true);
    EXPECT_EQ(host_.boxes.back(), (Box{259, 257, 4}));
  }
}

// --- the other settings -----------------------------------------------------------------------

TEST_F(PerformancePageTest, DebounceIsForcedIntoItsRange) {
  ShowTab(kKeysTab);
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {{"35", "20"}, {"7", "7"}, {"", "0"}, {"007", "7"}};
  // Each case first types "9" so the field has text to replace. The empty case sets the text
  // directly, since typing nothing is no keystroke. Finishing the edit clamps 35 to 20, turns an
  // empty field into 0 and drops leading zeros from "007".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(dlg_.UserType(ids::kDebounceEdit, "9"));  // a text to replace
    if (*c.typed == '\0') {
      ASSERT_TRUE(dlg_.InputEditText(&Debounce(), ""));
    } else {
      ASSERT_TRUE(dlg_.UserType(ids::kDebounceEdit, c.typed));
    }
    ASSERT_TRUE(dlg_.UserFinishEdit(ids::kDebounceEdit));
    EXPECT_EQ(Debounce().GetTitle(), c.kept);
    EXPECT_EQ(Stored("button_respondtime"), c.kept);
  }
  // The arrows step within the range and keep what they show.
  ASSERT_TRUE(dlg_.UserClick(ids::kDebounceEdit, 0));
  EXPECT_EQ(Debounce().GetTitle(), "8");
  EXPECT_EQ(Stored("button_respondtime"), "8");
}

TEST_F(PerformancePageTest, ChoicesStoreWhatTheyShow) {
  // Each click is applied on top of the ones before, so a handler that reads the wrong control
  // stores the wrong value somewhere along the way.
  const struct {
    int id;
    const char* key;
    const char* value;
  } cases[] = {
      {ids::kLiftOff2mm, "liftoff_height", "2"},  {ids::kLiftOff1mm, "liftoff_height", "1"},
      {ids::kScrollReversed, "scroll_flag", "1"}, {ids::kScrollStandard, "scroll_flag", "0"},
      {ids::kGameModeOff, "e-sports_flag", "1"},  {ids::kGameModeOn, "e-sports_flag", "2"},
      // A new profile has the first and the third box checked.
      {ids::kSensorOption3, "sensor_flag", "4"},  {ids::kSensorOption1, "sensor_flag", "0"},
      {ids::kSensorOption2, "sensor_flag", "8"},  {ids::kSensorOption3, "sensor_flag", "24"},
      {ids::kSensorOption1, "sensor_flag", "28"},
  };
  // The sensor expectations fit option 1 = 4, option 2 = 8 and option 3 = 16 added together. The
  // new profile starts at 20 (4 + 16). Clicking 3 clears it → 4, clicking 1 → 0, clicking 2 → 8,
  // clicking 3 → 24, clicking 1 → 28.
  for (const auto& c : cases) {
    ASSERT_TRUE(dlg_.UserClick(c.id)) << c.id;
    EXPECT_EQ(Stored(c.key), c.value) << c.id;
  }
  const struct {
    int index;
    const char* minutes;
  } sleeps[] = {{0, "1"}, {6, "60"}, {3, "10"}};
  // The sleep list's index maps to minutes (0→1, 3→10, 6→60), so the stored value is the minutes,
  // not the index.
  for (const auto& s : sleeps) {
    ASSERT_TRUE(dlg_.UserChoose(ids::kSleepCombo, s.index));
    EXPECT_EQ(Stored("sleep_light"), s.minutes);
  }
  // None of these settings sends a task by itself.
  EXPECT_TRUE(host_.tasks.empty());
}

// --- left-button lock -------------------------------------------------------------------------

TEST_F(PerformancePageTest, LeftButtonLockRefusedWithoutAConfigurableMouse) {
  ShowTab(kSettingsTab);
  const struct {
    int mode;
    bool online;
    int text;
  } cases[] = {{kReceiver, false, 57}, {kBluetooth, true, 56}};
  // In each case the mouse cannot take the setting, either a receiver that is offline or a
  // Bluetooth link. The page shows one box of kind 0, keeps the switch on, keeps the left-button
  // list disabled and keeps the stored lock at 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    host_.mode = c.mode;
    host_.online = c.online;
    host_.boxes.clear();
    ASSERT_TRUE(dlg_.UserClick(ids::kLeftLockSwitch));
    EXPECT_EQ(host_.boxes, (std::vector<Box>{{c.text, 676, 0}}));
    EXPECT_TRUE(Checked(ids::kLeftLockSwitch));
    EXPECT_FALSE(LeftListEnabled());
    EXPECT_EQ(Stored("leftbtn_lock"), "1");
  }
}

// A new profile starts locked, so the first click is an unlock and is the one that asks.
TEST_F(PerformancePageTest, UnlockingTheLeftButtonAsksFirst) {
  ShowTab(kSettingsTab);
  host_.answer = kDeclined;
  ASSERT_TRUE(dlg_.UserClick(ids::kLeftLockSwitch));
  EXPECT_EQ(host_.boxes, (std::vector<Box>{{675, 676, 4}}));
  EXPECT_TRUE(Checked(ids::kLeftLockSwitch));
  EXPECT_FALSE(LeftListEnabled());
  EXPECT_EQ(Stored("leftbtn_lock"), "1");

  host_.answer = kAccepted;
  ASSERT_TRUE(dlg_.UserClick(ids::kLeftLockSwitch));
  EXPECT_FALSE(Checked(ids::kLeftLockSwitch));
  EXPECT_TRUE(LeftListEnabled());
  EXPECT_EQ(Stored("leftbtn_lock"), "0");
  EXPECT_EQ(page_.LeftButtonLock(), 0);

  // Locking again needs no confirmation; a refusal while unlocked leaves it unlocked.
  host_.boxes.clear();
  // Locking shows no box. The next click unlocks again, with the preset answer still accepting.
  ASSERT_TRUE(dlg_.UserClick(ids::kLeftLockSwitch));
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_EQ(Stored("leftbtn_lock"), "1");
  EXPECT_FALSE(LeftListEnabled());
  ASSERT_TRUE(dlg_.UserClick(ids::kLeftLockSwitch));
  ASSERT_EQ(Stored("leftbtn_lock"), "0");
  // Going offline while unlocked makes the click refuse, so the switch, list and stored 0 all stay
  // as they were.
  host_.online = false;
  ASSERT_TRUE(dlg_.UserClick(ids::kLeftLockSwitch));
  EXPECT_FALSE(Checked(ids::kLeftLockSwitch));
  EXPECT_TRUE(LeftListEnabled());
  EXPECT_EQ(Stored("leftbtn_lock"), "0");
}

// --- lighting mode ----------------------------------------------------------------------------

TEST_F(PerformancePageTest, LightingModeChosenInTheListIsStoredAndSent) {
  auto* list = dlg_.GetControl<ui::MComboBox>(ids::kLightingCombo);
  // A new profile starts with lighting mode 3.
  EXPECT_EQ(page_.CurrentLightingMode(), 3);

  // The list lives in an area this mouse never shows, so the choice is handed over directly.
  ASSERT_TRUE(list->SetCurSel(4));
  // A claimed event returns 1. The choice is stored, becomes the page's current mode and queues
  // exactly one lighting task.
  EXPECT_EQ(page_.OnControl(ids::kLightingCombo, ui::kEventClick, 4, 0), 1);
  EXPECT_EQ(page_.CurrentLightingMode(), 4);
  EXPECT_EQ(Stored("light_mode"), "4");
  EXPECT_EQ(host_.tasks, std::vector<int>{kTaskLightingMode});

  // What the mouse reports is shown, not taken as the window's own choice.
  page_.ShowLightingMode(6);
  // Showing a mode reported by the mouse changes the list's selection only. The page's current
  // mode stays 4.
  EXPECT_EQ(list->GetCurData(), 6);
  EXPECT_EQ(page_.CurrentLightingMode(), 4);

  // A restore shows the first entry and stores nothing.
  page_.SelectFirstLightingMode();
  EXPECT_EQ(list->GetCurSel(), 0);
  EXPECT_EQ(Stored("light_mode"), "4");
  EXPECT_EQ(page_.CurrentLightingMode(), 4);
}

TEST_F(PerformancePageTest, ControlsOfOtherPagesAreNotClaimed) {
  for (int id : {ids::kApplyButton, ids::kProfileCombo, ids::kTabCtrl, ids::kDpiCountCombo,
                 ids::kLeftButtonList, ids::kAutostartSwitch}) {
    // An empty result means the page leaves the event to other handlers, so a page that claimed
    // these ids would swallow other pages' clicks.
    EXPECT_FALSE(page_.OnControl(id, ui::kEventClick, 0, 0).has_value()) << id;
  }
}

}  // namespace
}  // namespace zq
