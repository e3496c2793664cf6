#pragma once
// The device worker: every exchange with the mouse after start-up runs on
// this thread, so the window never waits for a transaction. The UI thread
// queues task codes (TaskCodes.h); the worker takes one per cycle and runs it,
// 30 ms after the last while tasks wait. With nothing queued it takes what the
// mouse sent on its own (notifications) and waits up to 250 ms for a task; a
// task queued meanwhile starts at once, so a click never waits out a poll.
//
// Wiring (main window):
//   DeviceWorker worker(device, window, registry);
//   worker.QueueTask(kTaskInitialRead);   // after the catalogue is loaded
//   worker.Start();                       // end of the window's initialisation
//   ...
//   worker.Stop();                        // on shutdown; the destructor joins
// Every exit of the program should Stop the worker before the process ends:
// a worker left inside a transaction while static objects (the device
// manager, the store) are destroyed would use them after their end.
// Apply, read and restore: create the wait dialog, QueueTask, show it.

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "device/worker/TaskCodes.h"
#include "device/worker/ThreadBasic.h"
#include "device/worker/WorkerInterfaces.h"
#include "platform/Clock.h"
#include "platform/Registry.h"

namespace zq {

// How a task queued with a completion callback ended.
enum class TaskOutcome {
  kDone,             // ran, and the mouse acknowledged every exchange
  kNotAcknowledged,  // ran, but some exchange failed
  kNoDevice,         // dropped: no mouse was present
};

class DeviceWorker : public CThreadBasic {
 public:
  using TaskDone = std::function<void(TaskOutcome)>;

  // Waits after a task before its completion message, and before a re-read
  // after an arrival (the interfaces need a moment to settle).
  static constexpr uint32_t kFinishWaitMs = 100;
  static constexpr uint32_t kArrivalWaitMs = 1000;
  // With nothing queued: the wait between notification polls, which a queued task cuts short.
  // It bounds how late a notification (a DPI change made on the mouse, the battery) is shown,
  // and sets how often an idle program wakes.
  static constexpr uint32_t kIdleWaitMs = 250;
  // Profiles read from the mouse, and profiles written to it.
  static constexpr int kReadProfiles = 6;
  static constexpr int kWriteProfiles = 5;

  DeviceWorker(WorkerDevice& device, WorkerWindow& window, Registry& registry,
               Clock& clock = DefaultClock());
  ~DeviceWorker() override;

  // Any thread. Appends a code; the queue has no bound.
  void QueueTask(int code);
  // Any thread. The same, for a caller that waits for the outcome (the command line): `done` is
  // called on the worker once the task has run or was dropped. Apply and restore then post no
  // completion message, since their caller reports the outcome itself rather than the window.
  // Only apply (6), read (7) and restore (15) report an outcome of their own; other tasks
  // report kDone once they ran.
  void QueueTask(int code, TaskDone done);
  // A copy of the codes still waiting, oldest first.
  std::vector<int> PendingTasks() const;

  // UI thread, the factory-reset button: checks the connection, asks for
  // confirmation, resets the settings database and queues task 16. True
  // when the reset was queued.
  bool RequestFactoryReset();

  bool InitialReadDone() const { return initial_read_done_.load(); }

  // One cycle: a queued task, or the notification poll when idle. Public so
  // that a caller (or a test) can drive cycles without the thread.
  void Run() override;

 protected:
  void Pause(uint32_t period_ms) override;
  void WakeForStop() override { wake_.Raise(); }

 private:
  struct Queued {
    int code = 0;
    TaskDone done;
  };
  std::optional<Queued> PopTask();
  // True when every exchange of the task was acknowledged.
  bool RunTask(int code, bool report);
  // Closes the wait dialog of a task whose device went away, and tells the
  // user that an apply or restore did not reach the mouse.
  void DropTask(int code, bool report);

  void InitialRead();
  void DeviceChanged(bool arrival);
  bool ReadAllFromDevice();
  bool WriteAllToDevice(bool with_macro_image);
  void FinishTask(bool close_wait = true);
  void FactoryReset();

  WorkerDevice& device_;
  WorkerWindow& window_;
  Registry& registry_;

  mutable std::mutex queue_mutex_;
  std::deque<Queued> queue_;
  WakeFlag wake_;
  std::atomic<bool> initial_read_done_{false};
};

}  // namespace zq
