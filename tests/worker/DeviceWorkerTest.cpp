/*
 * Drives DeviceWorker through a fake device, window and clock that each append their calls to one
 * shared log, and compares the logged calls with the expected sequence. Tasks are queued by code,
 * and each Run is one cycle: it runs the first queued task, or polls for notifications when
 * nothing is queued and a device is present. Separate tests cover each task's steps, behaviour
 * without a device, the initial read that runs once, unacknowledged writes, outcome callbacks for
 * callers that wait, the wake-up of an idle worker thread, the completion message table and the
 * factory-reset request made from the window.
 */
#include "device/worker/DeviceWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <initializer_list>
#include <thread>

#include "../platform/TempDir.h"
#include "WorkerFakes.h"

namespace zq {
namespace {

using test::CallLog;
using Calls = std::vector<std::string>;

// Concatenates the call lists in argument order.
Calls Join(std::initializer_list<Calls> parts) {
  Calls out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The full read and the full write for current profile 2.
const Calls kReadAll = {"ReadBattery",       "ReadButtonCodes 1", "ReadButtonCodes 2",
                        "ReadButtonCodes 3", "ReadButtonCodes 4", "ReadButtonCodes 5",
                        "ReadButtonCodes 6", "ReadSettingsBlock 2"};
// Writes cover five button banks, where the full read covers six.
const Calls kButtonWrites = {"WriteButtonCodes 1", "WriteButtonCodes 2", "WriteButtonCodes 3",
                             "WriteButtonCodes 4", "WriteButtonCodes 5"};
const Calls kSettingsWrites = {"WriteSettingsBlock 2", "WriteDpiLevel 2", "WriteReportRate 2"};
// A full write sends the macro image first, then the button codes, then the settings of the
// current profile.
const Calls kWriteAll = Join({{"WriteMacroImage"}, kButtonWrites, kSettingsWrites});
// The wait dialog is closed and the worker then sleeps 100 ms; most tasks that open a dialog end
// with this pair.
const Calls kFinish = {"CloseWaitDialog", "Sleep 100"};

class DeviceWorkerTest : public ::testing::Test {
 protected:
  // The registry lives in the temporary folder and needs its key created before use; profile 2 is
  // why the logged calls carry 2.
  DeviceWorkerTest() : registry(dir.path()) {
    registry.CreateKey();
    window.profile = 2;
  }

  // Queues the codes and runs one cycle.
  Calls RunWith(std::initializer_list<int> codes) {
    // Take hands back only the calls logged since the previous Take, so each RunWith sees just its
    // own cycle.
    for (int c : codes) worker.QueueTask(c);
    worker.Run();
    return log.Take();
  }

  test::TempDir dir;
  Registry registry;
  CallLog log;
  test::LoggingClock clock{log};
  test::FakeDevice device{log};
  test::FakeWindow window{log};
  // Declared last, so the worker is bound to fakes that already exist.
  DeviceWorker worker{device, window, registry, clock};
};

TEST_F(DeviceWorkerTest, ApplyThenReadRunOneTaskPerCycle) {
  // Only Apply runs in this cycle and posts completion 1; the read waits in the queue for the next
  // Run.
  EXPECT_EQ(RunWith({kTaskApply, kTaskReadFromMouse}),
            Join({kWriteAll, kFinish, {"Post 1714 0 1"}}));
  EXPECT_EQ(worker.PendingTasks(), std::vector<int>{kTaskReadFromMouse});
  EXPECT_EQ(RunWith({}), Join({kReadAll, {"ReloadPages"}, kFinish}));
  EXPECT_TRUE(worker.PendingTasks().empty());
}

struct TaskCase {
  int code;
  Calls calls;
};

TEST_F(DeviceWorkerTest, EachTaskRunsItsStepsInOrderWithADevice) {
  // Factory reset with the default device mode stores report rate 4 for profile 2; restore posts
  // completion 2; the initial read ends without the wait-dialog pair; codes 12 and 0 log nothing.
  const TaskCase cases[] = {
      {kTaskInitialRead,
       Join({{"RefillProfileCombo"},
             kReadAll,
             {"ReloadPages", "ShowVersionTexts", "ShowVersionCommand"}})},
      {kTaskProfileSwitched, Join({{"RefillProfileCombo", "ReloadPages"}, kFinish})},
      {kTaskLightingMode, Join({{"WriteLightingMode 5"}, kFinish})},
      {kTaskDpiLevel, Join({{"WriteDpiLevel 2"}, kFinish})},
      {kTaskRestoreDefaults,
       Join({kButtonWrites,
             kSettingsWrites,
             {"RestorePointerDefaults", "SelectFirstLightingMode"},
             kFinish,
             {"Post 1714 0 2"}})},
      {kTaskFactoryReset,
       Join({{"RefillProfileCombo", "ReloadPages", "SetConfig 2 report_rate 4", "WriteMacroImage"},
             kButtonWrites,
             {"WriteSettingsBlock 2", "ReadBattery", "SelectFirstLightingMode",
              "HideMacroItemEditor", "RestorePointerDefaults"}})},
      {12, {}},
      {0, {}},
  };
  // The lighting task writes whatever mode the window shows, which is 5 here.
  window.lighting_mode = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(RunWith({c.code}), c.calls);
    EXPECT_TRUE(worker.PendingTasks().empty());
  }
}

TEST_F(DeviceWorkerTest, FactoryResetStoresTheWirelessReportRateOverAReceiver) {
  device.mode = 1;
  Calls calls = RunWith({kTaskFactoryReset});
  // The third logged call is the configuration write, which now stores 2 instead of the 4 used in
  // device mode 0.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[2], "SetConfig 2 report_rate 2");
}

// Without a device, each task that opened a wait dialog still closes it; Apply and restore post
// completions 3 and 4, while the initial read and factory reset log nothing.
TEST_F(DeviceWorkerTest, TasksWithoutADeviceAreDroppedAndTheirWaitDialogClosed) {
  const TaskCase cases[] = {
      {kTaskInitialRead, {}},
      {kTaskProfileSwitched, kFinish},
      {kTaskApply, Join({kFinish, {"Post 1714 0 3"}})},
      {kTaskReadFromMouse, kFinish},
      {kTaskLightingMode, kFinish},
      {kTaskDpiLevel, kFinish},
      {kTaskRestoreDefaults, Join({kFinish, {"Post 1714 0 4"}})},
      {kTaskFactoryReset, {}},
  };
  device.present = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(RunWith({c.code}), c.calls);
    EXPECT_TRUE(worker.PendingTasks().empty());
  }
  // Skipping the initial read does not mark it as done.
  EXPECT_FALSE(worker.InitialReadDone());
}

TEST_F(DeviceWorkerTest, InitialReadRunsOnce) {
  // The second queued initial read is dropped, so one cycle logs the full read plus its four
  // window calls.
  EXPECT_EQ(RunWith({kTaskInitialRead, kTaskInitialRead}).size(), kReadAll.size() + 4);
  EXPECT_TRUE(worker.InitialReadDone());
  // The next cycle logs nothing, not even the poll that an empty queue with a device gives.
  EXPECT_EQ(RunWith({}), Calls{});
}

TEST_F(DeviceWorkerTest, ArrivalAndRemovalRunWithoutADevice) {
  device.present = false;
  device.present_after_refresh = false;
  // Arrival and removal refresh and reread even when no device turns up; only arrival adds the
  // 1000 ms sleep before and ShowVersionCommand after.
  const Calls reread = Join({{"RefreshDevices", "RefillProfileCombo"},
                             kReadAll,
                             {"ReloadPages", "ShowVersionTexts"}});
  EXPECT_EQ(RunWith({kTaskArrival}), Join({{"Sleep 1000"}, reread, {"ShowVersionCommand"}}));
  EXPECT_EQ(RunWith({kTaskRemoval}), reread);
  // Rereads made without a device do not count as the initial read.
  EXPECT_FALSE(worker.InitialReadDone());
}

TEST_F(DeviceWorkerTest, FirstArrivalReadIsTheInitialRead) {
  device.present = false;
  // With no device, the initial read logs nothing.
  EXPECT_EQ(RunWith({kTaskInitialRead}), Calls{});
  device.present_after_refresh = true;
  const Calls arrival = Join({{"Sleep 1000", "RefreshDevices", "RefillProfileCombo"},
                              kReadAll,
                              {"ReloadPages", "ShowVersionTexts", "ShowVersionCommand"}});
  // One full read, not the arrival's and then the initial read's.
  EXPECT_EQ(RunWith({kTaskArrival}), arrival);
  // An arrival that finds the device counts as the initial read, so a later initial read is
  // dropped, while a later arrival still rereads in full.
  EXPECT_TRUE(worker.InitialReadDone());
  EXPECT_EQ(RunWith({kTaskInitialRead}), Calls{});
  EXPECT_EQ(RunWith({kTaskArrival}), arrival);
}

TEST_F(DeviceWorkerTest, UnacknowledgedWritesSendTheRestAndReportIncomplete) {
  // A call listed in nak is not acknowledged by the device; the remaining writes are still sent,
  // and only the posted completion changes, from 1 to 3 for Apply and from 2 to 4 for restore.
  device.nak = {"WriteButtonCodes"};
  EXPECT_EQ(RunWith({kTaskApply}), Join({kWriteAll, kFinish, {"Post 1714 0 3"}}));
  device.nak = {"WriteReportRate"};
  Calls calls = RunWith({kTaskRestoreDefaults});
  EXPECT_EQ(calls.back(), "Post 1714 0 4");
  device.nak.clear();
  EXPECT_EQ(RunWith({kTaskApply}).back(), "Post 1714 0 1");
}

// A caller that waits for a task (the command line) learns its outcome; the window then shows
// no completion message and its wait dialog, which belongs to another task, stays open.
TEST_F(DeviceWorkerTest, ACallerWaitingForATaskGetsItsOutcomeInsteadOfTheWindow) {
  // Each case must deliver exactly one outcome to the callback and log neither a Post nor a
  // CloseWaitDialog.
  const struct {
    int code;
    bool present;
    const char* nak;
    TaskOutcome outcome;
  } cases[] = {
      {kTaskApply, true, "", TaskOutcome::kDone},
      {kTaskApply, true, "WriteReportRate", TaskOutcome::kNotAcknowledged},
      {kTaskReadFromMouse, true, "ReadButtonCodes", TaskOutcome::kNotAcknowledged},
      {kTaskReadFromMouse, true, "", TaskOutcome::kDone},
      {kTaskRestoreDefaults, true, "WriteSettingsBlock", TaskOutcome::kNotAcknowledged},
      {kTaskApply, false, "", TaskOutcome::kNoDevice},
      {kTaskReadFromMouse, false, "", TaskOutcome::kNoDevice},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.nak);
    device.present = c.present;
    device.nak.clear();
    // An empty nak string in a case means every call is acknowledged.
    if (*c.nak != '\0') device.nak = {c.nak};
    std::vector<TaskOutcome> outcomes;
    worker.QueueTask(c.code, [&](TaskOutcome outcome) { outcomes.push_back(outcome); });
    worker.Run();
    EXPECT_EQ(outcomes, std::vector<TaskOutcome>{c.outcome});
    for (const std::string& call : log.Take()) {
      // rfind from position 0 only matches "Post" at the start of the call.
      EXPECT_EQ(call.rfind("Post", 0), std::string::npos) << call;
      EXPECT_NE(call, "CloseWaitDialog");
    }
  }
}

TEST_F(DeviceWorkerTest, PollsOnlyWhenIdleWithADevice) {
  EXPECT_EQ(RunWith({}), Calls{"PollNotification"});
  // An unknown code uses up the cycle, so there is no poll either.
  EXPECT_EQ(RunWith({12}), Calls{});
  device.present = false;
  EXPECT_EQ(RunWith({}), Calls{});
}

TEST_F(DeviceWorkerTest, DpiLevelRequestQueuesTheDpiTask) {
  device.dpi_request = true;
  // A poll that reports a DPI request queues the DPI task, which runs on the next cycle.
  EXPECT_EQ(RunWith({}), Calls{"PollNotification"});
  EXPECT_EQ(worker.PendingTasks(), std::vector<int>{kTaskDpiLevel});
  EXPECT_EQ(RunWith({}), Join({{"WriteDpiLevel 2"}, kFinish}));
}

// Virtual time, except that a wait a wake flag can end never runs out on its own: a task queued
// for an idle worker starts only if queueing it wakes the worker.
class WakeOnlyClock final : public Clock {
 public:
  uint64_t TickCount() override { return clock_.TickCount(); }
  void Sleep(uint32_t ms) override { clock_.Sleep(ms); }
  // The idle wait is counted before blocking, so the test can tell that the worker has reached it;
  // WaitFor returns true when the flag is set.
  bool SleepUnlessWoken(uint32_t, WakeFlag& wake) override {
    ++idle_waits;
    // Ten seconds only keep a broken wake-up from hanging the test run.
    const bool woken = wake.WaitFor(10000);
    if (!woken) ++timed_out;
    return woken;
  }
  // Atomic, because the worker thread writes these counters while the test thread reads them.
  std::atomic<int> idle_waits{0};
  std::atomic<int> timed_out{0};

 private:
  VirtualClock clock_;
};

TEST_F(DeviceWorkerTest, ATaskQueuedForAnIdleWorkerEndsItsWait) {
  WakeOnlyClock idle_clock;
  DeviceWorker threaded{device, window, registry, idle_clock};
  // Keeps the idle polls out of the call log.
  device.log_polls = false;
  std::atomic<int> outcomes{0};
  ASSERT_TRUE(threaded.Start());
  // Three tasks, each queued once the worker is back in its idle wait.
  for (int round = 1; round <= 3; ++round) {
    while (idle_clock.idle_waits.load() < round) std::this_thread::yield();
    // Each task is queued only after the worker has counted its idle wait, so nothing but the
    // wake-up can start it.
    threaded.QueueTask(kTaskLightingMode, [&](TaskOutcome) { ++outcomes; });
    // Stops spinning once any wait has timed out, so a broken wake-up fails the test rather than
    // hanging it.
    while (outcomes.load() < round && idle_clock.timed_out.load() == 0) {
      std::this_thread::yield();
    }
  }
  // Stopping ends the last idle wait too.
  EXPECT_TRUE(threaded.Stop());
  EXPECT_EQ(outcomes.load(), 3);
  // Three outcomes with no timed-out wait mean that every task was started by a wake-up.
  EXPECT_EQ(idle_clock.timed_out.load(), 0);
}

TEST(CompletionMessage, MapsEveryCompletionToItsTexts) {
  struct Case {
    intptr_t lparam;
    int caption;
    int text;
  };
  // Completions 1 to 4 each have a caption and a text key, and 3 and 4 share theirs; 0 and 5 have
  // none.
  for (const Case& c : {Case{1, 115, 210}, Case{2, 112, 212}, Case{3, 213, 214},
                        Case{4, 213, 214}}) {
    auto m = CompletionMessageFor(c.lparam);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->caption_key, c.caption);
    EXPECT_EQ(m->text_key, c.text);
  }
  EXPECT_FALSE(CompletionMessageFor(0).has_value());
  EXPECT_FALSE(CompletionMessageFor(5).has_value());
}

// The factory-reset request runs on the UI thread; it only queues task 16.
class FactoryResetRequestTest : public DeviceWorkerTest {};

// Each refused request shows one message box with the keys shown and queues nothing; answer 2
// declines the reset.
TEST_F(FactoryResetRequestTest, RefusedOrDeclinedChangesNothing) {
  struct Case {
    const char* name;
    bool online;
    int mode;
    int answer;
    Calls calls;
  };
  const Case cases[] = {
      {"no mouse", false, 0, 1, {"MessageBox 57 676 0"}},
      {"bluetooth", true, 2, 1, {"MessageBox 56 676 0"}},
      {"declined", true, 0, 2, {"MessageBox 671 670 4"}},
  };
  // The initial read runs first, so the test can show that a refusal leaves it marked as done.
  RunWith({kTaskInitialRead});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    device.online = c.online;
    device.mode = c.mode;
    window.answers = {c.answer};
    EXPECT_FALSE(worker.RequestFactoryReset());
    EXPECT_EQ(log.Take(), c.calls);
    EXPECT_TRUE(worker.PendingTasks().empty());
    EXPECT_TRUE(worker.InitialReadDone());
  }
}

TEST_F(FactoryResetRequestTest, AcceptedResetsTheDatabaseOfTheSelectedType) {
  RunWith({kTaskInitialRead});
  // DeviceType 101 matches the catalogue record 101, so the database of that record's name is the
  // one reset.
  registry.Write("DeviceType", "101");
  window.catalogue = {{7, "Other"}, {101, "Q57"}};
  window.answers = {1};
  EXPECT_TRUE(worker.RequestFactoryReset());
  EXPECT_EQ(log.Take(), (Calls{"MessageBox 671 670 4", "ResetDatabase Q57"}));
  EXPECT_EQ(worker.PendingTasks(), std::vector<int>{kTaskFactoryReset});
  // An accepted reset clears InitialReadDone, so the next full read counts as the initial one
  // again.
  EXPECT_FALSE(worker.InitialReadDone());
}

TEST_F(FactoryResetRequestTest, WithoutACatalogueRecordTheMouseDatabaseIsReset) {
  // Type 5 has no record in the catalogue, so the fallback database "Mouse" is reset.
  registry.Write("DeviceType", "5");
  window.catalogue = {{101, "Q57"}};
  EXPECT_TRUE(worker.RequestFactoryReset());
  EXPECT_EQ(log.Take(), (Calls{"MessageBox 671 670 4", "ResetDatabase Mouse"}));
}

}  // namespace
}  // namespace zq
