// The main window over the simulated mouse, driven as a user would: start-up, hot-plug,
// the buttons that queue device tasks, the completion messages, tabs, window buttons,
// autostart, the factory reset request and the ways out.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "MainWindowRig.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"

namespace zq::test {
namespace {

using sim::SimMode;

// Turns string literals into the same type RecordingDevice::Take returns, so expected logs compare
// with the recorded ones element by element and in order.
std::vector<std::string> Ops(std::initializer_list<const char*> names) {
  return {names.begin(), names.end()};
}

// One full read as RecordingDevice logs it: the battery, button codes 1 through 6, then settings
// block 1. That makes eight entries in a fixed order, because the tests compare whole vectors.
const std::vector<std::string> kFullRead = Ops(
    {"ReadBattery", "ReadButtonCodes 1", "ReadButtonCodes 2", "ReadButtonCodes 3",
     "ReadButtonCodes 4", "ReadButtonCodes 5", "ReadButtonCodes 6", "ReadSettingsBlock 1"});

// An exact-match search, for checks where only whether an exchange ran matters and not where it
// sits in the log.
bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Each test gets a fresh rig, with its own temporary folders, virtual clock and simulated mouse,
// so no state carries from one test to the next.
class MainWindow : public ::testing::Test {
 protected:
  MainWindowRig rig;

  // The last message box shown, as caption and text.
  std::pair<std::string, std::string> LastBox() const {
    // Walks the host's shown dialogs from the newest back. It skips entries that are not message
    // boxes and those with fewer than two texts, so indexing texts[0] and texts[1] below stays in
    // range.
    auto dialogs = rig.host.Dialogs();
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
      if (it->windowText == "MessageBox" && it->texts.size() >= 2) {
        return {it->texts[0], it->texts[1]};
      }
    }
    // With no message box shown, the result is a pair of empty strings, which never equals a pair
    // of loaded texts.
    return {};
  }
  size_t Count(const std::string& windowText) const {
    // Counts every dialog of that window text shown since the rig was built, including those shown
    // during Start.
    auto dialogs = rig.host.Dialogs();
    return std::count_if(dialogs.begin(), dialogs.end(),
                         [&](const ui::ShownDialog& d) { return d.windowText == windowText; });
  }
};

TEST_F(MainWindow, StartUpFindsTheMouseReadsItAndCreatesTheFiveProfiles) {
  // Start plugs the mouse and settles, so discovery, the initial read and the creation of the
  // profiles have all run before the checks.
  rig.Start();

  EXPECT_EQ(rig.StatusText(), rig.Text(51));
  EXPECT_TRUE(rig.Tabs().IsEnabled());
  // value_or("") turns a missing registry value into a failed comparison rather than an exception.
  EXPECT_EQ(rig.registry.Read("DeviceType").value_or(""), "101");
  EXPECT_TRUE(rig.dialog->Worker().InitialReadDone());
  // Take also empties the log, so this proves that start-up ran exactly one full read and no
  // writes.
  EXPECT_EQ(rig.device->Take(), kFullRead);

  std::vector<ProfileRecord> profiles;
  // ASSERT stops the test before the loop below indexes profiles past its end.
  ASSERT_EQ(rig.store.ListProfiles(profiles), 5);
  EXPECT_EQ(rig.store.DatabasePath(), ConfigStore::DatabasePathFor(rig.DataFolder(), "Q57"));
  auto* combo = rig.dialog->GetControl<ui::MComboBox>(ids::kProfileCombo);
  ASSERT_EQ(combo->GetItemCount(), 5);
  // Each profile is stored under the decimal text of its key, while the combo shows the loaded
  // text of that key. Item data is the 1-based profile number, so index 0 carries 1.
  const int names[] = {800, 801, 811, 821, 831};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(profiles[i].name, std::to_string(names[i]));
    EXPECT_EQ(combo->GetItemText(i), rig.Text(names[i]));
    EXPECT_EQ(combo->GetItemData(i), i + 1);
  }
  EXPECT_EQ(combo->GetCurData(), 1);
  EXPECT_EQ(rig.dialog->CurrentProfile(), 1);
  // The catalogue's version replaces the built-in text.
  EXPECT_EQ(rig.dialog->GetControl<ui::MText>(ids::kVersionText)->GetTitle(), "1.2.0");
}

TEST_F(MainWindow, StartUpWithoutMouseShowsTheNoDeviceStateAndReadsOnArrival) {
  // Without Plug, OnInitDialog runs with no device present.
  rig.Start(/*plugged=*/false);
  EXPECT_EQ(rig.StatusText(), rig.Text(50));
  EXPECT_FALSE(rig.Tabs().IsEnabled());
  EXPECT_TRUE(rig.dialog->GetControl(ids::kHomeHint)->IsVisible());
  // Without a device the initial read is dropped, not marked done.
  EXPECT_FALSE(rig.dialog->Worker().InitialReadDone());
  // device is set by the factory lambda in Start, so it is non-null even without a mouse; its log
  // is empty because no exchange was tried.
  EXPECT_TRUE(rig.device->Take().empty());

  // Plugging raises a device event, which the rig's listener posts to the window. Settle then
  // delivers it and runs the read the worker queued.
  rig.mouse->Plug();
  rig.Settle();
  EXPECT_EQ(rig.StatusText(), rig.Text(51));
  EXPECT_TRUE(rig.dialog->Worker().InitialReadDone());
  EXPECT_FALSE(rig.dialog->GetControl(ids::kHomeHint)->IsVisible());
  auto ops = rig.device->Take();
  // The arrival's read is the initial read that had waited for a mouse.
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "ReadBattery"), 1);
}

struct HotPlugCase {
  const char* name;
  // A plain function pointer: the captureless lambdas in the instantiation below convert to it.
  void (*act)(sim::SimulatedMouse&);
  int status;
  bool tabsEnabled;
};

// The fixture supplies rig and WithParamInterface supplies GetParam, so each case runs against its
// own fresh rig.
class MainWindowHotPlug : public MainWindow, public ::testing::WithParamInterface<HotPlugCase> {};

TEST_P(MainWindowHotPlug, StatusFollowsTheMouse) {
  rig.Start();
  // The action only changes the simulated mouse; the Settle that follows delivers the resulting
  // events and runs whatever the worker queued.
  GetParam().act(*rig.mouse);
  rig.Settle();
  EXPECT_EQ(rig.StatusText(), rig.Text(GetParam().status));
  EXPECT_EQ(rig.Tabs().IsEnabled(), GetParam().tabsEnabled);
  // The home hint is expected to be visible exactly when the tabs are disabled.
  EXPECT_EQ(rig.dialog->GetControl(ids::kHomeHint)->IsVisible(), !GetParam().tabsEnabled);
  if (!GetParam().tabsEnabled) {
    // The no-device state shows home, so the second background is off.
    EXPECT_EQ(rig.Tabs().GetSelectItem(), 0);
    EXPECT_FALSE(rig.dialog->GetControl(ids::kBackground2)->IsVisible());
  }
}

// The last lambda turns each case's name into the test name, so the names must stay unique and use
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Connections, MainWindowHotPlug,
    ::testing::Values(
        HotPlugCase{"Unplugged", [](sim::SimulatedMouse& m) { m.Unplug(); }, 50, false},
        HotPlugCase{"Replugged",
                    [](sim::SimulatedMouse& m) {
                      // Both events are queued before any Settle and are delivered in order. The
                      // end state must match a plain plugged start.
                      m.Unplug();
                      m.Plug();
                    },
                    51, true},
        HotPlugCase{"Receiver", [](sim::SimulatedMouse& m) { m.SetMode(SimMode::Receiver); }, 52,
                    true},
        HotPlugCase{"SecondReceiver",
                    [](sim::SimulatedMouse& m) { m.SetMode(SimMode::SecondReceiver); }, 52, true},
        HotPlugCase{"ReceiverWithMouseOff",
                    [](sim::SimulatedMouse& m) {
                      // The mouse is turned off before the mode change, so the receiver appears
                      // with nothing behind it. Unlike the plain Receiver case, this expects
                      // status 53 and disabled tabs.
                      m.SetMouseOn(false);
                      m.SetMode(SimMode::Receiver);
                    },
                    53, false},
        HotPlugCase{"Bluetooth", [](sim::SimulatedMouse& m) { m.SetMode(SimMode::Bluetooth); }, 54,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, DeviceChangeOfAnotherDeviceTypeIsIgnored) {
  rig.Start();
  // Detaching the listener keeps the unplug from posting its real event, so only the hand-posted
  // message below reaches the window.
  rig.mouse->SetEventListener({});
  rig.mouse->Unplug();
  // A volume notification (type 2) carries no interface of ours.
  rig.dialog->PostMessage(kMsgDeviceChange, kDeviceRemoveComplete, 2);
  rig.dialog->DispatchPostedMessages();
  // Had the window taken the message as its own, it would have queued a task or changed the
  // status. Both stay as they were after start, although the mouse is in fact gone.
  EXPECT_TRUE(rig.dialog->Worker().PendingTasks().empty());
  EXPECT_EQ(rig.StatusText(), rig.Text(51));
}

TEST_F(MainWindow, ApplyThenReadRunInOrderAndApplyReportsCompletion) {
  rig.Start();
  // Clears the start-up read, so the log holds only what the two clicks cause.
  rig.device->Take();

  // Each click shows a modal wait dialog. Its scripted answer runs one worker cycle while the
  // dialog is up, which runs the queued task and lets the worker close the dialog. That is why one
  // answer is queued per click.
  rig.host.AnswerWith(rig.RunOneCycle());
  ASSERT_TRUE(rig.dialog->UserClick(ids::kApplyButton));
  rig.host.AnswerWith(rig.RunOneCycle());
  ASSERT_TRUE(rig.dialog->UserClick(ids::kReadButton));
  rig.Settle();

  // The apply writes the macro image first, then button codes 1 to 5 (not 6), settings block 1,
  // DPI level and report rate. The read's exchanges come after, which shows the tasks ran in click
  // order.
  std::vector<std::string> expected = Ops({"WriteMacroImage", "WriteButtonCodes 1",
                                           "WriteButtonCodes 2", "WriteButtonCodes 3",
                                           "WriteButtonCodes 4", "WriteButtonCodes 5",
                                           "WriteSettingsBlock 1", "WriteDpiLevel 1",
                                           "WriteReportRate 1"});
  expected.insert(expected.end(), kFullRead.begin(), kFullRead.end());
  EXPECT_EQ(rig.device->Take(), expected);

  // Both busy indicators were closed by the worker, not by the host's safety limit.
  for (const ui::ShownDialog& shown : rig.host.Dialogs()) {
    if (shown.windowText != "WaitDlg") continue;
    EXPECT_EQ(shown.result, ui::kIdOk);
    EXPECT_FALSE(shown.timedOut);
  }
  // One wait dialog per click, but only one message box: the apply reports its outcome and the
  // read reports nothing.
  EXPECT_EQ(Count("WaitDlg"), 2u);
  EXPECT_EQ(LastBox(), std::make_pair(rig.Text(115), rig.Text(210)));
  EXPECT_EQ(Count("MessageBox"), 1u);
}

TEST_F(MainWindow, ApplyThatTheMouseDidNotTakeSaysSoAndKeepsTheStore) {
  rig.Start();
  // Set before the apply, so the test can check that the failed write leaves this value in the
  // store.
  ASSERT_TRUE(rig.store.SetConfig(1, "dpi_group0_value", "900"));
  // Every attempt of the first exchange is refused.
  rig.mouse->InjectFault(sim::SimFault::Nak, 3);
  rig.host.AnswerWith(rig.RunOneCycle());
  rig.dialog->UserClick(ids::kApplyButton);
  rig.Settle();
  // The failure pair 213/214, the same texts that outcomes 3 and 4 show in the completion table
  // below.
  EXPECT_EQ(LastBox(), std::make_pair(rig.Text(213), rig.Text(214)));
  std::string value;
  // The return value is unchecked; if GetConfig fails, value stays empty and the comparison fails.
  rig.store.GetConfig(1, "dpi_group0_value", value);
  EXPECT_EQ(value, "900");
}

TEST_F(MainWindow, TasksDroppedWithoutAMouseStillCloseTheirWaitDialog) {
  rig.Start();
  rig.device->Take();
  // The mouse goes while the busy indicator is up, before the worker takes the task.
  auto unplugThenCycle = [this](ui::MDialog&) {
    rig.mouse->Unplug();
    rig.dialog->Discovery().RefreshDevices();
    rig.dialog->Worker().Run();
  };
  rig.host.AnswerWith(unplugThenCycle);
  ASSERT_TRUE(rig.dialog->UserClick(ids::kApplyButton));
  // The replug and refresh between the clicks let the read button queue its task with a device
  // present; the same scripted unplug then hits that task too.
  rig.mouse->Plug();
  rig.dialog->Discovery().RefreshDevices();
  rig.host.AnswerWith(unplugThenCycle);
  ASSERT_TRUE(rig.dialog->UserClick(ids::kReadButton));
  rig.Settle();

  // rfind at position 0 tests for a "Write" prefix; any logged write would mean the dropped apply
  // still reached the mouse.
  for (const std::string& op : rig.device->Take()) {
    EXPECT_EQ(op.rfind("Write", 0), std::string::npos) << op;
  }
  EXPECT_EQ(Count("WaitDlg"), 2u);
  for (const ui::ShownDialog& shown : rig.host.Dialogs()) {
    if (shown.windowText == "WaitDlg") {
      EXPECT_EQ(shown.result, ui::kIdOk);
    }
  }
  // The apply that reached nothing is not reported as done.
  EXPECT_EQ(LastBox(), std::make_pair(rig.Text(213), rig.Text(214)));
  EXPECT_EQ(Count("MessageBox"), 1u);
}

TEST_F(MainWindow, RestoreDeclinedChangesNothing) {
  rig.Start();
  rig.device->Take();
  ASSERT_TRUE(rig.store.SetConfig(1, "dpi_index", "4"));

  rig.host.AnswerClick(34);  // the box's cancel button
  // Restore asks first in a message box. Declining must return before any task is queued or any
  // wait dialog is shown.
  ASSERT_TRUE(rig.dialog->UserClick(ids::kRestoreButton));

  std::string value;
  ASSERT_TRUE(rig.store.GetConfig(1, "dpi_index", value));
  EXPECT_EQ(value, "4");
  EXPECT_TRUE(rig.dialog->Worker().PendingTasks().empty());
  EXPECT_EQ(Count("WaitDlg"), 0u);
  // The last box is the confirmation itself, caption 201 with text 200, since nothing after it was
  // shown.
  EXPECT_EQ(LastBox(), std::make_pair(rig.Text(201), rig.Text(200)));
}

TEST_F(MainWindow, RestoreAcceptedResetsTheProfileAndWritesItWithoutTheMacroImage) {
  rig.Start();
  rig.device->Take();
  ASSERT_TRUE(rig.store.SetConfig(1, "dpi_index", "4"));
  ASSERT_TRUE(rig.store.SetConfig(2, "dpi_index", "5"));
  // An assignment on profile 1 that the restore must delete. SaveAssignment's result is treated as
  // failure only when it is zero.
  ButtonAssignment assignment;
  assignment.profile = 1;
  assignment.key_code = 3;
  assignment.macro_type = 2;
  assignment.macro_value = 4;
  ASSERT_NE(rig.store.SaveAssignment(assignment), 0);

  auto* picture = rig.dialog->GetControl<ui::MouseCtrl>(ids::kMouseCtrl);
  // Selecting button 3 on the picture and a lighting entry gives the restore something visible to
  // reset to the first items.
  ASSERT_TRUE(rig.dialog->UserClick(ids::kMouseCtrl, 3));
  ASSERT_EQ(picture->GetSelectItem(), 3);
  auto* lighting = rig.dialog->GetControl<ui::MComboBox>(ids::kLightingCombo);
  ASSERT_TRUE(lighting->SelectData(4));

  // The two scripted answers are consumed in order: 33 accepts the confirmation box, then the wait
  // dialog runs one worker cycle.
  rig.host.AnswerClick(33);
  rig.host.AnswerWith(rig.RunOneCycle());
  ASSERT_TRUE(rig.dialog->UserClick(ids::kRestoreButton));
  rig.Settle();

  EXPECT_EQ(picture->GetSelectItem(), 0);
  EXPECT_EQ(lighting->GetCurSel(), 0);

  std::string restored;
  std::string untouched;
  rig.store.GetConfig(1, "dpi_index", restored);
  rig.store.GetConfig(2, "dpi_index", untouched);
  // Profile 1 is only required to differ from 4, not to hold a particular default. Profile 2 must
  // keep its 5, because only the current profile is reset.
  EXPECT_NE(restored, "4");
  EXPECT_EQ(untouched, "5");
  std::vector<ButtonAssignment> left;
  // ListAssignments returns profile 1's count, which must be zero after the reset.
  EXPECT_EQ(rig.store.ListAssignments(1, left), 0);
  const auto ops = rig.device->Take();
  // Unlike an apply, the restore sends the settings block but not the macro image.
  EXPECT_FALSE(Contains(ops, "WriteMacroImage"));
  EXPECT_TRUE(Contains(ops, "WriteSettingsBlock 1"));
  EXPECT_EQ(LastBox(), std::make_pair(rig.Text(112), rig.Text(212)));
}

struct CompletionCase {
  // The lParam of kMsgTaskCompleted. A caption of 0 marks an outcome that shows no box.
  int64_t lParam;
  int caption;
  int text;
};

class MainWindowCompletion : public MainWindow,
                             public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(MainWindowCompletion, ShowsTheMessageOfTheOutcome) {
  rig.Start();
  // The message is posted by hand with no task behind it, so the box shown depends only on lParam.
  rig.dialog->PostMessage(kMsgTaskCompleted, 0, GetParam().lParam);
  rig.dialog->DispatchPostedMessages();
  if (GetParam().caption == 0) {
    EXPECT_EQ(Count("MessageBox"), 0u);
  } else {
    ASSERT_EQ(Count("MessageBox"), 1u);
    EXPECT_EQ(LastBox(), std::make_pair(rig.Text(GetParam().caption), rig.Text(GetParam().text)));
  }
}

// Outcomes 3 and 4 share the failure texts, and outcome 7 shows nothing.
INSTANTIATE_TEST_SUITE_P(Outcomes, MainWindowCompletion,
                         ::testing::Values(CompletionCase{1, 115, 210}, CompletionCase{2, 112, 212},
                                           CompletionCase{3, 213, 214}, CompletionCase{4, 213, 214},
                                           CompletionCase{7, 0, 0}));

struct RefusedResetCase {
  const char* name;
  void (*act)(sim::SimulatedMouse&);
  int text;
};

class MainWindowFactoryReset : public MainWindow,
                               public ::testing::WithParamInterface<RefusedResetCase> {};

TEST_P(MainWindowFactoryReset, IsRefusedAndKeepsTheSettings) {
  rig.Start();
  GetParam().act(*rig.mouse);
  // Delivers the disconnect or mode change so the window's state reflects it before the click.
  rig.Settle();
  // The tabs are off by now; a click that was on its way still reaches the handler.
  ASSERT_TRUE(rig.dialog->OnMessage(ids::kFactoryResetButton, ui::kEventClick, 0, 0));
  // Caption 676 with the case's reason, 57 for no mouse and 56 for Bluetooth; no task is queued
  // and all five profiles remain.
  EXPECT_EQ(LastBox(), std::make_pair(rig.Text(676), rig.Text(GetParam().text)));
  EXPECT_TRUE(rig.dialog->Worker().PendingTasks().empty());
  std::vector<ProfileRecord> profiles;
  EXPECT_EQ(rig.store.ListProfiles(profiles), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, MainWindowFactoryReset,
    ::testing::Values(
        RefusedResetCase{"NoMouse", [](sim::SimulatedMouse& m) { m.Unplug(); }, 57},
        RefusedResetCase{"Bluetooth",
                         [](sim::SimulatedMouse& m) { m.SetMode(SimMode::Bluetooth); }, 56}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, FactoryResetConfirmedEmptiesTheStoreAndRebuildsTheProfiles) {
  rig.Start();
  // Making profile 3 active lets the check after the reset see the active profile go back to 1.
  ASSERT_TRUE(rig.store.SetActiveProfile(3));
  rig.device->Take();

  // Only the confirmation answer is scripted. The task is checked as queued right after the click
  // and runs at Settle.
  rig.host.AnswerClick(33);
  // Tab index 4 is the page holding the reset button, the same index the tab test maps to
  // kTabItemSettings.
  ASSERT_TRUE(rig.dialog->UserClick(ids::kTabCtrl, 4));
  ASSERT_TRUE(rig.dialog->UserClick(ids::kFactoryResetButton));
  EXPECT_EQ(LastBox(), std::make_pair(rig.Text(670), rig.Text(671)));
  EXPECT_EQ(rig.dialog->Worker().PendingTasks(), std::vector<int>{kTaskFactoryReset});
  rig.Settle();

  std::vector<ProfileRecord> profiles;
  ASSERT_EQ(rig.store.ListProfiles(profiles), 5);
  EXPECT_EQ(rig.store.GetActiveProfile(), 1);
  std::string rate;
  rig.store.GetConfig(1, "report_rate", rate);
  EXPECT_EQ(rate, "4");  // cable
  // Rebuilding after a factory reset sends the macro image, which the restore does not.
  EXPECT_TRUE(Contains(rig.device->Take(), "WriteMacroImage"));
}

TEST_F(MainWindow, ChoosingAProfileMakesItActiveAndQueuesTheSwitchOnce) {
  rig.Start();
  // Combo index 2 carries item data 3 (index plus one, as at start-up), so profile 3 becomes
  // current and active.
  ASSERT_TRUE(rig.dialog->UserChoose(ids::kProfileCombo, 2));
  EXPECT_EQ(rig.dialog->CurrentProfile(), 3);
  EXPECT_EQ(rig.store.GetActiveProfile(), 3);
  // Exactly one task: choosing once queues the switch once, and the store already holds the new
  // active profile.
  EXPECT_EQ(rig.dialog->Worker().PendingTasks(), std::vector<int>{kTaskProfileSwitched});
  rig.Settle();
  // The refill of task 5 keeps the choice, and a new start selects it again.
  EXPECT_EQ(rig.dialog->GetControl<ui::MComboBox>(ids::kProfileCombo)->GetCurData(), 3);
}

TEST_F(MainWindow, TabsShowTheSecondBackgroundEverywhereButHome) {
  rig.Start();
  ui::MControl* second = rig.dialog->GetControl(ids::kBackground2);
  // Discovery selected the buttons page on connection.
  EXPECT_EQ(rig.dialog->currentTabItemId.load(), ids::kTabItemKeys);
  EXPECT_TRUE(second->IsVisible());

  const struct {
    int index;
    int itemId;
    bool secondShown;
  } steps[] = {{0, ids::kTabItemHome, false}, {2, ids::kTabItemPerformance, true},      {4, ids::kTabItemSettings, true},
               {3, ids::kTabItemMacros, true}, {0, ids::kTabItemHome, false},   {0, ids::kTabItemHome, false}};
  for (const auto& step : steps) {
    ASSERT_TRUE(rig.dialog->UserClick(ids::kTabCtrl, step.index));
    EXPECT_EQ(rig.dialog->currentTabItemId.load(), step.itemId) << step.index;
    EXPECT_EQ(second->IsVisible(), step.secondShown) << step.index;
  }
}

TEST_F(MainWindow, RightClickOnATabSwitchesNothing) {
  rig.Start();
  // Starting on home makes any switch caused by a right-click show up as a change of item id,
  // selection or background.
  ASSERT_TRUE(rig.dialog->UserClick(ids::kTabCtrl, 0));
  ui::MControl* second = rig.dialog->GetControl(ids::kBackground2);
  for (int index : {2, 4, 0}) {
    rig.dialog->UserRightClick(ids::kTabCtrl, index);
    EXPECT_EQ(rig.dialog->currentTabItemId.load(), ids::kTabItemHome) << index;
    EXPECT_EQ(rig.Tabs().GetSelectItem(), 0) << index;
    EXPECT_FALSE(second->IsVisible()) << index;
  }
}

TEST_F(MainWindow, EscapeNeverEndsTheProgramButStillCancelsADialog) {
  rig.Start();
  ASSERT_TRUE(rig.dialog->UserClick(ids::kTabCtrl, 2));
  // Escape on the performance page with no edit open must not end anything either.
  rig.dialog->UserPressEscape();
  // Also while typing into a field: the typed text is kept, and nothing ends.
  ASSERT_TRUE(rig.dialog->UserType(ids::kDpiLevel1, "16"));
  rig.dialog->UserPressEscape();
  EXPECT_TRUE(rig.exits.empty());
  EXPECT_FALSE(rig.dialog->IsEndRequested());
  // The typed 16 is still held by the control after Escape, before the reset click finishes the
  // edit.
  EXPECT_EQ(rig.dialog->GetControl<ui::DPIControl>(ids::kDpiLevel1)->GetDPIValue(), 16);

  // A confirmation of the window still takes Escape as its cancel. (The click on the reset
  // button finishes the edit first: 16 is kept as 200.)
  rig.host.AnswerWith([](ui::MDialog& box) { box.UserPressEscape(); });
  // Escape inside the box cancels it, and that box is the last shown; per the check below, the
  // first DPI value is stored as 200.
  ASSERT_TRUE(rig.dialog->UserClick(ids::kDpiReset));
  std::string first;
  rig.store.GetConfig(1, "dpi_group0_value", first);
  EXPECT_EQ(first, "200");
  EXPECT_EQ(LastBox(), std::make_pair(rig.Text(253), rig.Text(258)));
}

TEST_F(MainWindow, WindowCarriesTheProgramIcon) {
  rig.Start();
  EXPECT_EQ(rig.dialog->GetIcon(), ui::kProgramIcon);
}

TEST_F(MainWindow, MaximiseTwiceRestoresAndSwapsTheImage) {
  rig.Start();
  ui::MControl* button = rig.dialog->GetControl(ids::kMaximizeButton);
  // Two clicks toggle zoom on and off again, and the button's image follows each state.
  ASSERT_TRUE(rig.dialog->UserClick(ids::kMaximizeButton));
  EXPECT_TRUE(rig.dialog->IsZoomed());
  EXPECT_EQ(button->GetImage(), "sysbtn_restore.png");
  ASSERT_TRUE(rig.dialog->UserClick(ids::kMaximizeButton));
  EXPECT_FALSE(rig.dialog->IsZoomed());
  EXPECT_EQ(button->GetImage(), "sysbtn_maximize.png");
}

TEST_F(MainWindow, AutostartSwitchWritesAndRemovesTheEntry) {
  rig.Start();
  // Index 4 shows the page with the autostart switch; a fresh rig has no entry, so the switch
  // starts off.
  rig.dialog->UserClick(ids::kTabCtrl, 4);
  auto* sw = rig.dialog->GetControl<ui::CSwitchButton>(ids::kAutostartSwitch);
  EXPECT_FALSE(sw->GetCheck());

  // The click shows at once; the entry is written off the UI thread.
  ASSERT_TRUE(rig.dialog->UserClick(ids::kAutostartSwitch));
  EXPECT_TRUE(sw->GetCheck());
  // The write is held in HeldJobQueue until Settle, so no file exists yet although the switch
  // already shows on.
  EXPECT_FALSE(FileExists(rig.autostart.FilePath()));
  rig.Settle();
  EXPECT_TRUE(rig.autostart.IsOn());
  EXPECT_TRUE(sw->GetCheck());
  std::ifstream entry(rig.autostart.FilePath());
  std::string text((std::istreambuf_iterator<char>(entry)), std::istreambuf_iterator<char>());
  // The entry holds the program path the rig passed to Autostart.
  EXPECT_NE(text.find("/opt/zq/zintor-q57-mouse"), std::string::npos);

  ASSERT_TRUE(rig.dialog->UserClick(ids::kAutostartSwitch));
  rig.Settle();
  EXPECT_FALSE(FileExists(rig.autostart.FilePath()));
  EXPECT_FALSE(sw->GetCheck());
}

TEST_F(MainWindow, AutostartClicksDuringAWriteEndInTheLastStateAsked) {
  rig.Start();
  rig.dialog->UserClick(ids::kTabCtrl, 4);
  auto* sw = rig.dialog->GetControl<ui::CSwitchButton>(ids::kAutostartSwitch);
  bool on = false;
  // The state flips only on odd counts. Starting off: 2 clicks leave it off, 3 turn it on, 4 keep
  // it on and 1 turns it off, which is what on ^= tracks.
  for (const int clicks : {2, 3, 4, 1}) {
    SCOPED_TRACE(clicks);
    for (int i = 0; i < clicks; ++i) ASSERT_TRUE(rig.dialog->UserClick(ids::kAutostartSwitch));
    on ^= clicks % 2 == 1;
    EXPECT_EQ(sw->GetCheck(), on);
    // Only the first click's write was started; the others wait for it.
    EXPECT_EQ(rig.fileJobs.Pending(), 1u);
    // Runs the held write and any later write for the last state asked, so the file ends up
    // matching the switch.
    rig.Settle();
    EXPECT_EQ(rig.autostart.IsOn(), on);
    EXPECT_EQ(sw->GetCheck(), on);
  }
}

TEST_F(MainWindow, AutostartSwitchFallsBackWhenTheEntryCannotBeWritten) {
  // A file where the autostart folder should be: the entry cannot be written.
  CreateFolderChain(rig.Tmp().path() + "/config");
  std::ofstream(rig.Tmp().path() + "/config/autostart") << "not a folder";
  rig.Start();
  rig.dialog->UserClick(ids::kTabCtrl, 4);
  auto* sw = rig.dialog->GetControl<ui::CSwitchButton>(ids::kAutostartSwitch);
  ASSERT_TRUE(rig.dialog->UserClick(ids::kAutostartSwitch));
  rig.Settle();
  // The failed write leaves the entry off and turns the switch back off.
  EXPECT_FALSE(rig.autostart.IsOn());
  EXPECT_FALSE(sw->GetCheck());
}

TEST_F(MainWindow, ExitWritesTheAutostartEntryStillQueued) {
  rig.Start();
  rig.dialog->UserClick(ids::kTabCtrl, 4);
  ASSERT_TRUE(rig.dialog->UserClick(ids::kAutostartSwitch));
  // The write is still held when the close button is clicked.
  ASSERT_EQ(rig.fileJobs.Pending(), 1u);
  ASSERT_TRUE(rig.dialog->UserClick(ids::kCloseButton));
  // There is no Settle between the click and these checks, so the held job has run during the exit
  // itself.
  EXPECT_EQ(rig.exits, std::vector<int>{0});
  EXPECT_TRUE(rig.autostart.IsOn());
}

TEST_F(MainWindow, AutostartSwitchStartsInTheEntrysState) {
  // Writes the entry before the window exists, so the switch must read its starting state from the
  // file at start-up.
  ASSERT_TRUE(rig.autostart.TurnOn());
  rig.Start();
  EXPECT_TRUE(rig.dialog->GetControl<ui::CSwitchButton>(ids::kAutostartSwitch)->GetCheck());
}

TEST_F(MainWindow, EveryExitStopsTheWorkerAndEndsWithZero) {
  rig.Start();
  rig.dialog->PostMessage(kMsgExitRequest, 0, 611);  // not the exit code: ignored
  rig.dialog->PostMessage(kMsgCommand, 99, 0);       // not the exit command: ignored
  rig.dialog->DispatchPostedMessages();
  EXPECT_TRUE(rig.exits.empty());

  // Three exit routes: the close button, the exit command and the exit request with
  // kExitRequestParam. Each records an exit code of 0.
  ASSERT_TRUE(rig.dialog->UserClick(ids::kCloseButton));
  rig.dialog->PostMessage(kMsgCommand, kCommandExit, 0);
  rig.dialog->PostMessage(kMsgExitRequest, 0, kExitRequestParam);
  rig.dialog->DispatchPostedMessages();
  EXPECT_EQ(rig.exits, (std::vector<int>{0, 0, 0}));
  // After the exits, the worker's thread is reported stopped.
  EXPECT_FALSE(rig.dialog->Worker().IsThreadAlive());
}

TEST_F(MainWindow, ProfileFileRequestsCancelledInTheirDialogsHaveNoEffect) {
  rig.Start();
  // Requests 1 and 2 each open a file dialog, which the scripted dialogs leave with no choice, and
  // each is answered with 1.
  EXPECT_EQ(rig.dialog->OnWindowMessage(kMsgProfileFile, 1, 0), 1);
  EXPECT_EQ(rig.dialog->OnWindowMessage(kMsgProfileFile, 2, 3), 1);
  // Unknown requests are answered and do nothing.
  EXPECT_EQ(rig.dialog->OnWindowMessage(kMsgProfileFile, 3, 0), 1);
  EXPECT_EQ(rig.dialog->OnWindowMessage(kMsgProfileFile, 2, 9), 1);
  // Only the first two requests reached the file dialogs; the unknown ones opened none, queued no
  // task and showed no dialog.
  EXPECT_EQ(rig.files.Calls().size(), 2u);
  EXPECT_TRUE(rig.dialog->Worker().PendingTasks().empty());
  EXPECT_EQ(rig.host.Dialogs().size(), 0u);
}

// A settings file that is no database keeps the store from working for the whole run: the
// window says so once, however often the file is found unusable, and leaves the file alone.
TEST_F(MainWindow, UnusableSettingsFileIsToldOnceAndLeftAlone) {
  // The same path the window opens for this model, taken from ConfigStore so that test and window
  // agree.
  const std::string path = ConfigStore::DatabasePathFor(rig.DataFolder(), "Q57");
  const std::string junk = "these are not the settings\n";
  std::ofstream(path, std::ios::binary) << junk;
  rig.Start();
  // The store stays closed and exactly one notice is shown, with caption 676 and text 690.
  EXPECT_FALSE(rig.store.IsOpened());
  EXPECT_EQ(Count("MessageBox"), 1u);
  EXPECT_EQ(LastBox(), std::make_pair(rig.Text(676), rig.Text(690)));

  rig.dialog->Discovery().LoadCatalogue(MainWindowRig::ProgramFolder());  // opens again
  rig.Settle();
  // Opening the file again finds it unusable once more but shows no second notice.
  EXPECT_EQ(Count("MessageBox"), 1u);
  std::ifstream in(path, std::ios::binary);
  // The file's bytes equal what was written, so the window neither replaced nor repaired it.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
}

TEST_F(MainWindow, UsableSettingsFileShowsNoNotice) {
  rig.Start();
  EXPECT_TRUE(rig.store.IsOpened());
  EXPECT_EQ(Count("MessageBox"), 0u);
}

TEST_F(MainWindow, WorkerThreadRunsTheInitialReadOnItsOwn) {
  // The same start-up with the real thread on the real clock: the read arrives without help.
  // A window shown at start starts its device side only once its first frame is painted.
  for (const bool deferred : {false, true}) {
    SCOPED_TRACE(deferred ? "started after the first frame" : "started with the window");
    // Real clock and real thread, with the device factory, exit callback and optional hooks left
    // empty; the rig's mouse, manager and store are shared.
    MainServices services{rig.manager, rig.store, rig.registry, rig.autostart, DefaultClock(),
                          MainWindowRig::ProgramFolder(), rig.DataFolder(), {}, {}, {}, {}, true};
    services.deferDeviceStart = deferred;
    rig.mouse->Plug();
    DeviceMainDlg dialog(std::move(services));
    dialog.Create(nullptr, kAppName, 0x96000000, 0, {0, 0, kMainWidth, kMainHeight});
    dialog.OnInitDialog();
    // Without deferral, OnInitDialog starts the thread; with deferral, nothing starts until
    // StartDeviceSide.
    EXPECT_EQ(dialog.Worker().IsThreadAlive(), !deferred);
    // Called twice on purpose: the second call must not stop the read from finishing or the
    // shutdown from ending the thread.
    dialog.StartDeviceSide();
    dialog.StartDeviceSide();
    // Polls for up to 500 rounds of 10 ms, about five seconds, and stops as soon as the read is
    // done.
    for (int i = 0; i < 500 && !dialog.Worker().InitialReadDone(); ++i) DefaultClock().Sleep(10);
    EXPECT_TRUE(dialog.Worker().InitialReadDone());
    dialog.Shutdown();
    EXPECT_FALSE(dialog.Worker().IsThreadAlive());
    std::vector<ProfileRecord> profiles;
    // Both runs share the rig's store, and it holds five profiles after each of them.
    EXPECT_EQ(rig.store.ListProfiles(profiles), 5);
  }
}

}  // namespace
}  // namespace zq::test
