// Timed driver of the real program (Qt, the device worker's thread, the simulated mouse behind
// the USB bus model: ZQ_SIM_USB_FRAMES=1), in one of two modes:
//
//   shell_live_bench apply [applies]
//     From the click on the apply button to the completion message box, with no macros and with
//     32 macros that fill the mouse's macro memory. Printed against the floor of the wire: the
//     reports that crossed the bus, one 1 ms frame each, plus the 100 ms the worker waits after
//     closing the busy indicator before it reports completion.
//
//   shell_live_bench ui [events]
//     Drives the window through the kinds of control events a user produces (tab switches,
//     typed and finished edits, clicks on buttons and option boxes, list choices, slider drags)
//     while the worker runs full writes and full reads back to back, and reports how long the UI
//     thread took to answer each event (median, p99, max): until its handler returned or, for a
//     handler that answers with a message box, until the box opened; the handlers' whole time
//     (the box's opening and closing included, the benchmark answering at once); and how late a
//     5 ms timer of the UI thread's event loop fired meanwhile (the stalls a user would see
//     between events: repaints, the busy indicator's window).
//
// The window is not shown to a person: DISPLAY (an Xvfb) when set, else the offscreen platform.
// Every folder the program writes lies in a fresh temporary directory.

#include <QApplication>
#include <QTimer>

#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/ProgramBackend.h"
#include "device/worker/TaskCodes.h"
#include "shell/App.h"
#include "shell/DeviceMainDlg.h"
#include "shell/dialogs/MessageBox.h"
#include "shell/layout/ControlIds.h"
#include "shell/qt/QtModalHost.h"
#include "sim/UsbFrameBus.h"
#include "store/ConfigStore.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string g_root;  // the temporary folder, removed when the bench ends

// The program ends the process directly, as its own exit does.
[[noreturn]] void End() {
  std::fflush(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(g_root, ec);
  std::_Exit(0);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t index = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[index];
}

// Presents dialogs through the program's own host, telling the bench when one opens. A message
// box (anything but the busy indicator) is answered at once, as a user's instant click would.
class WatchingHost final : public zq::ui::ModalHost {
 public:
  explicit WatchingHost(zq::ui::ModalHost& inner) : inner_(inner) {}
  std::function<void(bool busyIndicator)> onOpen;
  std::function<void(bool busyIndicator)> onClose;

  int RunModal(zq::ui::MDialog& dialog, int show) override {
    const bool busy = dynamic_cast<zq::WaitDlg*>(&dialog) != nullptr;
    if (onOpen) onOpen(busy);
    if (!busy) {
      dialog.PrepareModal();
      dialog.DoOK();
    }
    const int code = inner_.RunModal(dialog, show);
    if (onClose) onClose(busy);
    return code;
  }
  int RunMenu(zq::ui::MenuWnd& menu) override { return inner_.RunMenu(menu); }
  zq::ui::Rect ScreenRect() const override { return inner_.ScreenRect(); }

 private:
  zq::ui::ModalHost& inner_;
};

std::shared_ptr<zq::sim::UsbFrameBus> Bus() {
  return std::dynamic_pointer_cast<zq::sim::UsbFrameBus>(zq::ProgramBackend());
}

uint64_t BusReports() {
  auto bus = Bus();
  return bus ? bus->Reports() : 0;
}

// When the bus last carried a report, as steady-clock ticks (0: never).
std::atomic<int64_t> g_lastReport{0};


// Runs `then` once the worker has nothing queued (the initial read is behind it: it was queued
// before the window came up).
void WhenSettled(zq::DeviceMainDlg& dialog, std::function<void()> then) {
  if (dialog.Worker().PendingTasks().empty()) {
    QTimer::singleShot(500, then);
    return;
  }
  QTimer::singleShot(20, [&dialog, then] { WhenSettled(dialog, then); });
}

// 32 macros whose events fill the mouse's 4224-byte macro memory exactly: 64 bytes of offsets,
// then 1040 four-byte events, 33 in each of the first 16 macros and 32 in the others.
void FillMacroMemory(zq::ConfigStore& store) {
  for (int m = 0; m < 32; ++m) {
    const int id = store.CreateMacro("Macro " + std::to_string(m + 1));
    std::vector<zq::MacroRecord> records;
    const int events = m < 16 ? 33 : 32;
    for (int e = 0; e < events; ++e) {
      zq::MacroRecord record;
      record.macro_id = id;
      record.record_index = e;
      record.type = e % 2 == 0 ? 2 : 3;  // key down, key up
      record.value = 65 + (e / 2) % 26;
      record.desc = std::string(1, static_cast<char>(record.value));
      records.push_back(record);
    }
    store.ReplaceMacroRecords(id, records);
  }
}

// --- apply ---------------------------------------------------------------------------------

struct ApplyRun {
  std::vector<double> total, pickup, transfer, rest;
  std::vector<double> reports;
};

class ApplyBench {
 public:
  ApplyBench(zq::DeviceMainDlg& dialog, WatchingHost& host, int applies)
      : dialog_(dialog), host_(host), applies_(applies) {
    host_.onClose = [this](bool busy) {
      if (!busy) return;
      busyClosed_ = Clock::now();
      lastReport_ = Clock::time_point(Clock::duration(g_lastReport.load()));
    };
    host_.onOpen = [this](bool busy) {
      if (!busy) Completed();
    };
  }

  void Start() {
    // Set once, before the next exchange: the worker's thread calls it.
    if (auto bus = Bus()) {
      bus->SetObserver([this] {
        const int64_t now = Clock::now().time_since_epoch().count();
        g_lastReport = now;
        int64_t none = 0;
        firstReport_.compare_exchange_strong(none, now);
      });
    }
    dialog_.UserClick(zq::ids::kTabCtrl, 1);  // the buttons page carries the apply button
    QTimer::singleShot(0, [this] { Next(); });
  }

 private:
  void Next() {
    if (done_ == applies_) {
      if (withMacros_) {
        Print();
        End();
      }
      withMacros_ = true;
      done_ = 0;
      FillMacroMemory(dialog_.Store());
    }
    reportsBefore_ = BusReports();
    clicked_ = Clock::now();
    // The bus is quiet while the worker waits for a task, so the first report after the
    // click is the apply's first request.
    firstReport_ = 0;
    // The click runs the busy indicator's modal loop and returns when the worker has closed it;
    // the completion box comes later, through the window's posted messages.
    QTimer::singleShot(0, [this] { dialog_.UserClick(zq::ids::kApplyButton); });
  }

  void Completed() {
    const auto now = Clock::now();
    ApplyRun& run = withMacros_ ? macros_ : none_;
    const Clock::time_point first(Clock::duration(firstReport_.load()));
    run.total.push_back(Ms(now - clicked_));
    run.pickup.push_back(Ms(first - clicked_));
    run.transfer.push_back(Ms(lastReport_ - first) + 1.0);  // the last report's own frame
    run.rest.push_back(Ms(now - lastReport_));
    run.reports.push_back(static_cast<double>(BusReports() - reportsBefore_));
    ++done_;
    // The next click comes at a spread of moments of the worker's idle cycle (a wait of 250 ms
    // between notification polls), as a person's would: 150 ms to 1.4 s later.
    phase_ = (phase_ * 1103515245u + 12345u) & 0x7fffffffu;
    QTimer::singleShot(150 + static_cast<int>(phase_ % 1250), [this] { Next(); });
  }

  void PrintRun(const char* label, const ApplyRun& run) {
    const double reports = Percentile(run.reports, 0.5);
    const double total = Percentile(run.total, 0.5);
    const double floor = reports * 1.0 + 100.0;
    std::printf("%s: %d applies\n", label, applies_);
    std::printf("  click to completion message: median %.1f ms (min %.1f, max %.1f)\n", total,
                Percentile(run.total, 0), Percentile(run.total, 1));
    std::printf("  floor: %.0f reports on the bus x 1 ms + 100 ms wait = %.1f ms; ratio %.2fx\n",
                reports, floor, total / floor);
    std::printf("  where the time goes (medians):\n");
    std::printf("    click to the first request on the bus (the worker waking from its idle wait): "
                "%.1f ms\n",
                Percentile(run.pickup, 0.5));
    std::printf("    first request to last reply: %.1f ms, against %.0f ms on the wire (ratio %.2fx)\n",
                Percentile(run.transfer, 0.5), reports, Percentile(run.transfer, 0.5) / reports);
    std::printf("    last reply to completion message (the 100 ms wait, then the UI thread): %.1f ms\n",
                Percentile(run.rest, 0.5));
  }

  void Print() {
    PrintRun("full apply, no macros", none_);
    PrintRun("full apply, 32 macros filling the macro memory", macros_);
  }

  zq::DeviceMainDlg& dialog_;
  WatchingHost& host_;
  int applies_;
  int done_ = 0;
  bool withMacros_ = false;
  uint64_t reportsBefore_ = 0;
  uint32_t phase_ = 1;
  Clock::time_point clicked_, busyClosed_, lastReport_;
  std::atomic<int64_t> firstReport_{0};
  ApplyRun none_, macros_;
};

// --- ui --------------------------------------------------------------------------------------

struct Action {
  const char* kind;
  std::function<bool(zq::DeviceMainDlg&, int n)> run;
};

// Events by page; each list starts on its tab. None of them opens a file dialog, a confirmation
// or the factory reset, which would wait for a person.
std::vector<std::vector<Action>> Script() {
  using namespace zq::ids;
  auto tab = [](int index) {
    return Action{"tab switch", [index](zq::DeviceMainDlg& d, int) { return d.UserClick(kTabCtrl, index); }};
  };
  return {
      {tab(2),
       {"edit (DPI level)",
        [](zq::DeviceMainDlg& d, int n) {
          return d.UserType(zq::ids::DpiLevelId(n % 6), std::to_string(400 + 50 * (n % 40)));
        }},
       {"edit finished (DPI level)",
        [](zq::DeviceMainDlg& d, int n) { return d.UserFinishEdit(zq::ids::DpiLevelId(n % 6)); }},
       {"click (DPI level)", [](zq::DeviceMainDlg& d, int n) { return d.UserClick(zq::ids::DpiLevelId(n % 6)); }},
       {"slider", [](zq::DeviceMainDlg& d, int n) { return d.UserSlide(kDpiSlider, (n * 7) % 100); }},
       {"click (DPI +/-)", [](zq::DeviceMainDlg& d, int n) { return d.UserClick(n % 2 ? kDpiAdd : kDpiSubtract); }},
       {"click (report rate)", [](zq::DeviceMainDlg& d, int n) { return d.UserClick(zq::ids::RateButtonId(n % 4)); }},
       {"click (lift-off)", [](zq::DeviceMainDlg& d, int n) { return d.UserClick(n % 2 ? kLiftOff1mm : kLiftOff2mm); }},
       {"click (option box)", [](zq::DeviceMainDlg& d, int n) { return d.UserClick(kSensorOption1 + n % 3); }},
       {"click (scroll)", [](zq::DeviceMainDlg& d, int n) { return d.UserClick(n % 2 ? kScrollStandard : kScrollReversed); }},
       {"click (game mode)", [](zq::DeviceMainDlg& d, int n) { return d.UserClick(n % 2 ? kGameModeOn : kGameModeOff); }},
       {"list choice (sleep)", [](zq::DeviceMainDlg& d, int n) { return d.UserChoose(kSleepCombo, n % 3); }},
       {"list choice (lighting)", [](zq::DeviceMainDlg& d, int n) { return d.UserChoose(kLightingCombo, n % 3); }}},
      {tab(1),
       {"list choice (profile)", [](zq::DeviceMainDlg& d, int n) { return d.UserChoose(kProfileCombo, n % 5); }},
       {"list choice (button function)",
        [](zq::DeviceMainDlg& d, int n) { return d.UserChoose(zq::ids::ButtonListId(n % 7), n % 5); }},
       {"edit (debounce)", [](zq::DeviceMainDlg& d, int n) { return d.UserType(kDebounceEdit, std::to_string(n % 30)); }},
       {"edit finished (debounce)", [](zq::DeviceMainDlg& d, int) { return d.UserFinishEdit(kDebounceEdit); }}},
      {tab(3),
       {"click (new macro)", [](zq::DeviceMainDlg& d, int) { return d.UserClick(kNewMacroButton); }},
       {"list choice (macro)", [](zq::DeviceMainDlg& d, int n) { return d.UserChoose(kMacroList, n % 4); }},
       {"click (delay mode)", [](zq::DeviceMainDlg& d, int n) { return d.UserClick(kDelayNone + n % 3); }},
       {"edit (delay)", [](zq::DeviceMainDlg& d, int n) { return d.UserType(kDelayEdit, std::to_string(10 + n % 90)); }},
       {"edit finished (delay)", [](zq::DeviceMainDlg& d, int) { return d.UserFinishEdit(kDelayEdit); }},
       {"click (play mode)", [](zq::DeviceMainDlg& d, int n) { return d.UserClick(kPlayWhileHeld + n % 3); }},
       {"edit (play count)", [](zq::DeviceMainDlg& d, int n) { return d.UserType(kPlayCountEdit, std::to_string(1 + n % 9)); }},
       {"edit finished (play count)", [](zq::DeviceMainDlg& d, int) { return d.UserFinishEdit(kPlayCountEdit); }}},
      {tab(4),
       {"click (autostart)", [](zq::DeviceMainDlg& d, int) { return d.UserClick(kAutostartSwitch); }},
       {"click (left button lock)", [](zq::DeviceMainDlg& d, int) { return d.UserClick(kLeftLockSwitch); }},
       {"edit (scroll lines)", [](zq::DeviceMainDlg& d, int n) { return d.UserType(kScrollLinesEdit, std::to_string(1 + n % 9)); }},
       {"edit finished (scroll lines)", [](zq::DeviceMainDlg& d, int) { return d.UserFinishEdit(kScrollLinesEdit); }}},
      {tab(0)},
  };
}

struct ThreadUsage {
  double cpu_ms = 0;
  long voluntary = 0;
  long involuntary = 0;
};

ThreadUsage Usage() {
  ThreadUsage usage;
  timespec cpu{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  usage.cpu_ms = static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1e6;
  rusage r{};
  getrusage(RUSAGE_THREAD, &r);
  usage.voluntary = r.ru_nvcsw;
  usage.involuntary = r.ru_nivcsw;
  return usage;
}

class UiBench {
 public:
  UiBench(zq::DeviceMainDlg& dialog, WatchingHost& host, int events)
      : dialog_(dialog), events_(events), script_(Script()) {
    // A handler that answers with a message box (a refusal, a confirmation) has answered the
    // person once the box opens; what follows is the box's own window, which the benchmark
    // closes at once.
    host.onOpen = [this](bool) {
      if (!boxOpened_) boxOpened_ = Clock::now();
    };
  }

  void Start() {
    // The worker's load: full writes and full reads, one after the other, as long as we run.
    feeder_.callOnTimeout([this] {
      if (dialog_.Worker().PendingTasks().empty()) {
        dialog_.Worker().QueueTask(nextTask_ == 0 ? zq::kTaskApply : zq::kTaskReadFromMouse);
        nextTask_ ^= 1;
        ++tasks_;
      }
    });
    feeder_.start(10);
    lag_.setTimerType(Qt::PreciseTimer);
    lagMark_ = Clock::now();
    lag_.callOnTimeout([this] {
      const auto now = Clock::now();
      lateness_.push_back(std::max(0.0, Ms(now - lagMark_) - 5.0));
      lagMark_ = now;
    });
    lag_.start(5);
    QTimer::singleShot(0, [this] { Step(); });
  }

 private:
  void Step() {
    if (sent_ >= events_) {
      Print();
      End();
    }
    const std::vector<Action>& page = script_[pageIndex_];
    const Action& action = page[actionIndex_];
    const ThreadUsage before = Usage();
    boxOpened_.reset();
    const auto begin = Clock::now();
    const bool taken = action.run(dialog_, round_);
    const double ms = Ms(Clock::now() - begin);
    const ThreadUsage after = Usage();
    ++sent_;
    if (taken) {
      latencies_.push_back(ms);
      if (boxOpened_) {
        toBox_.push_back(Ms(*boxOpened_ - begin));
        ++boxKinds_[action.kind];
      } else {
        withoutBox_.push_back(ms);
      }
      cpu_.push_back(after.cpu_ms - before.cpu_ms);
      // A voluntary switch: the handler waited for something (a lock, the disk); an involuntary
      // one: the machine's other work took the core away.
      if (after.voluntary != before.voluntary) {
        blocked_.push_back(ms);
        auto& [count, longest] = blockedKinds_[action.kind];
        ++count;
        longest = std::max(longest, ms);
      } else if (after.involuntary != before.involuntary) {
        preempted_.push_back(ms);
      }
      auto& worst = worst_[action.kind];
      worst = std::max(worst, ms);
    } else {
      ++refused_;
    }
    if (++actionIndex_ == page.size()) {
      actionIndex_ = 0;
      if (++pageIndex_ == script_.size()) {
        pageIndex_ = 0;
        ++round_;
      }
    }
    // A person's events come some milliseconds apart; the loop runs in between.
    QTimer::singleShot(2, [this] { Step(); });
  }

  void Print() {
    std::printf("%d control events (%d handled, %d refused by a hidden or disabled control), "
                "%d worker tasks (full write and full read alternating) meanwhile\n",
                sent_, static_cast<int>(latencies_.size()), refused_, tasks_);
    // What the user waits for: the handler's end, or the message box it opens (from then on the
    // box's own loop keeps the window answering, for as long as the box is read).
    std::vector<double> responses = withoutBox_;
    responses.insert(responses.end(), toBox_.begin(), toBox_.end());
    std::printf("response of the UI thread to an event (the handler's end, or the message box it "
                "opens): median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                Percentile(responses, 0.5), Percentile(responses, 0.99), Percentile(responses, 1));
    std::printf("handler time on the UI thread, a box's opening and closing included: median %.3f "
                "ms, p99 %.3f ms, max %.3f ms\n",
                Percentile(latencies_, 0.5), Percentile(latencies_, 0.99), Percentile(latencies_, 1));
    std::printf("  handlers that opened no message box (%zu): median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                withoutBox_.size(), Percentile(withoutBox_, 0.5), Percentile(withoutBox_, 0.99),
                Percentile(withoutBox_, 1));
    std::printf("  handlers that answered with a message box (%zu), until the box opened: "
                "p99 %.3f ms, max %.3f ms\n",
                toBox_.size(), Percentile(toBox_, 0.99), Percentile(toBox_, 1));
    for (const auto& [kind, count] : boxKinds_) std::printf("    %-32s %4d boxes\n", kind.c_str(), count);
    std::printf("  CPU time of the handlers: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                Percentile(cpu_, 0.5), Percentile(cpu_, 0.99), Percentile(cpu_, 1));
    std::printf("  %zu handlers gave up the core while running (waited for something): "
                "p99 %.3f ms, max %.3f ms\n",
                blocked_.size(), Percentile(blocked_, 0.99), Percentile(blocked_, 1));
    for (const auto& [kind, waits] : blockedKinds_) {
      std::printf("    %-32s waited %4d times, longest %.3f ms\n", kind.c_str(), waits.first,
                  waits.second);
    }
    std::printf("  %zu handlers were preempted by other work on the machine: max %.3f ms\n",
                preempted_.size(), Percentile(preempted_, 1));
    std::printf("5 ms timer of the UI thread fired late by: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                Percentile(lateness_, 0.5), Percentile(lateness_, 0.99), Percentile(lateness_, 1));
    std::printf("slowest handler of each kind (ms):\n");
    std::vector<std::pair<double, std::string>> kinds;
    for (const auto& [kind, ms] : worst_) kinds.emplace_back(ms, kind);
    std::sort(kinds.rbegin(), kinds.rend());
    for (const auto& [ms, kind] : kinds) std::printf("  %8.3f  %s\n", ms, kind.c_str());
  }

  zq::DeviceMainDlg& dialog_;
  int events_;
  std::vector<std::vector<Action>> script_;
  size_t pageIndex_ = 0, actionIndex_ = 0;
  int round_ = 0, sent_ = 0, refused_ = 0, tasks_ = 0, nextTask_ = 0;
  std::vector<double> latencies_, lateness_, cpu_, blocked_, preempted_, withoutBox_, toBox_;
  std::map<std::string, std::pair<int, double>> blockedKinds_;
  std::map<std::string, int> boxKinds_;
  std::optional<Clock::time_point> boxOpened_;
  std::map<std::string, double> worst_;
  QTimer feeder_, lag_;
  Clock::time_point lagMark_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "apply" && mode != "ui") {
    std::fprintf(stderr, "usage: %s apply [applies] | ui [events]\n", argv[0]);
    return 2;
  }
  const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : (mode == "apply" ? 15 : 3000);

  char folder[] = "/tmp/zq-live-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string root = folder;
  std::filesystem::create_directories(root + "/home");
  std::filesystem::create_directories(root + "/run");
  std::filesystem::permissions(root + "/run", std::filesystem::perms::owner_all);
  setenv("HOME", (root + "/home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
  const char* display = std::getenv("DISPLAY");
  setenv("QT_QPA_PLATFORM", display != nullptr && *display != '\0' ? "xcb" : "offscreen", 1);
  setenv("ZQ_SIM_USB_FRAMES", "1", 0);  // ZQ_SIM_USB_FRAMES=0: the instant mouse, for comparison
  // The catalogue, language files and artwork lie beside the program, not beside this bench.
  setenv("ZQ_PROGRAM_FOLDER", ZQ_BIN_DIR "/", 1);

  std::unique_ptr<WatchingHost> watching;
  std::unique_ptr<ApplyBench> apply;
  std::unique_ptr<UiBench> ui;
  zq::AppHooks hooks;
  hooks.onFirstPaint = [&](zq::DeviceMainDlg& dialog, zq::ui::QtModalHost& host) {
    watching = std::make_unique<WatchingHost>(host);
    zq::ui::SetModalHost(watching.get());
    zq::DeviceMainDlg* window = &dialog;
    WhenSettled(dialog, [&apply, &ui, &watching, window, mode, count] {
      if (mode == "apply") {
        apply = std::make_unique<ApplyBench>(*window, *watching, count);
        apply->Start();
      } else {
        ui = std::make_unique<UiBench>(*window, *watching, count);
        ui->Start();
      }
    });
  };
  char simulate[] = "--simulate";
  char* args[] = {argv[0], simulate, nullptr};
  g_root = root;
  const int code = zq::RunApp(2, args, hooks);
  std::filesystem::remove_all(root);
  return code;
}
