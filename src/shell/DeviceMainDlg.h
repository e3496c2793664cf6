#pragma once
// The main window: the hub of the interface. It builds the frame and the pages, routes every
// control event to the page concerned, reacts to window messages (device arrival and removal,
// completion of an apply or a restore, requests of other processes), switches tabs, keeps the
// autostart entry and ends the program.
//
// The device worker is a member (composition rather than a second base class): the window owns
// exactly one worker, starts it at the end of its initialisation and stops it before the
// process ends. The worker reaches the window through WorkerWindow, and discovery through
// DiscoveryEffects, and the device operations reach the pages through DevicePageEffects; all
// three are implemented by small adapters of this class, so that their PostMessage and
// QueueTask never collide with the dialog's own operations.
//
// No Qt here: the window is a toolkit model, run by the Qt host in the program and by the
// scripted host in tests.

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "buttons/Emoji.h"

#include "device/DeviceDiscovery.h"
#include "device/HidBackend.h"
#include "device/HidDeviceManager.h"
#include "device/ops/DeviceOperations.h"
#include "device/ops/DevicePageEffects.h"
#include "device/worker/DeviceWorker.h"
#include "device/worker/WorkerInterfaces.h"
#include "platform/Autostart.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/JobQueue.h"
#include "platform/LiveInput.h"
#include "platform/PointerSettings.h"
#include "platform/Registry.h"
#include "platform/TrayIcon.h"
#include "shell/DeviceMainDef.h"
#include "shell/TrayPresenter.h"
#include "shell/dialogs/MessageBox.h"
#include "shell/pages/ButtonsPage.h"
#include "shell/pages/MacroEditor.h"
#include "shell/pages/MacroRecorder.h"
#include "shell/pages/Page.h"
#include "shell/pages/PerformancePage.h"
#include "shell/pages/SettingsPage.h"
#include "shell/toolkit/MDialog.h"
#include "store/ConfigStore.h"

namespace zq {

class DeviceMainDlg;

// Builds the device link the worker talks through, over the window (whose discovery, device
// operations and state it uses). Called once, while the window is constructed.
using WorkerDeviceFactory = std::function<std::unique_ptr<WorkerDevice>(DeviceMainDlg&)>;

struct MainServices {
  HidDeviceManager& manager;
  ConfigStore& store;
  Registry& registry;
  Autostart& autostart;
  Clock& clock;
  // Where config.xml, the language files and the artwork lie (trailing "/").
  std::string programFolder;
  // The data folder holding "db/" (trailing "/").
  std::string dataFolder;
  // Empty: the window's device operations (OpsWorkerDevice over Operations()).
  WorkerDeviceFactory makeDevice;
  // Ends the process; the window has stopped the worker before it calls this. Empty: exit().
  std::function<void(int code)> endProcess;
  // Called once the window can take requests of other processes (a second start, --send).
  std::function<void()> onWindowReady;
  // Opens the desktop's mouse settings; empty: nothing to open.
  std::function<void()> openMouseSettings;
  // False in tests that drive the worker's cycles themselves (Worker().Run()).
  bool startWorkerThread = true;
  // Where emoji texts the mouse asks for are typed; null: they are dropped.
  KeystrokeSink* keystrokes = nullptr;
  // Live keyboard and mouse input for the recorder and the key fields; null: none.
  LiveInput* liveInput = nullptr;
  // File and folder choosers of the profile and macro files; null: every dialog is cancelled.
  FileDialogs* fileDialogs = nullptr;
  // The desktop's pointer settings; null: none (tests never touch the real desktop's).
  PointerSettings* pointerSettings = nullptr;
  // The notification area; null: no icon.
  TrayIcon* tray = nullptr;
  // True when the window is shown at start: the worker (with the initial read) and the tray
  // icon start once the first frame is on screen (StartDeviceSide), instead of competing with
  // it for the processor. False: they start with the window's initialisation.
  bool deferDeviceStart = false;
  // Where file writes that end in a sync run (the autostart entry), so that a click never waits
  // for the disk; null: a thread of the window's own.
  JobQueue* fileJobs = nullptr;
};

class DeviceMainDlg : public ui::MDialog, public DeviceMainDef {
 public:
  explicit DeviceMainDlg(MainServices services);
  // Stops the worker (bounded, then joined) before the members it uses go away.
  ~DeviceMainDlg() override;

  // --- toolkit overrides ---
  void InitUI(const ui::Rect& client) override;
  void UISize(const ui::Rect& client) override;
  int OnInitDialog() override;
  // Starts the worker thread and adds the tray icon, once; see MainServices::deferDeviceStart.
  // UI thread.
  void StartDeviceSide();
  std::int64_t OnWindowMessage(std::uint32_t message, std::uint64_t wParam,
                               std::int64_t lParam) override;
  int OnMessage(int id, int event, std::int64_t value, std::int64_t extra) override;
  // The desktop's close (window manager, session end): an orderly Shutdown.
  bool OnUserCloseWindow() override;
  bool OnEscape() override;
  int OnNcActivate(bool active) override;

  // Stops the worker (up to 1000 ms), forgets the selected device records and ends the modal
  // loop, so that the program returns from ShowModal and unwinds normally.
  void Shutdown();

  // Any thread: a hot-plug event, delivered in order to UpdateUSBDevice on the UI thread by
  // window message 0x0219.
  void PostDeviceEvent(const DeviceEvent& event);

  // --- operations of the pages ---
  void RefillProfileCombo();
  int OnProfileSelected();
  int RestoreProfileDefaults();
  int OnAutostartSwitch();
  void ApplyLanguage();
  // Apply (6), read from the mouse (7), restore (15): queues the task and shows the busy
  // indicator until the worker closes it.
  void RunTaskWithWaitDialog(int code);

  DeviceWorker& Worker() { return worker_; }
  DeviceDiscovery& Discovery() { return discovery_; }
  WorkerDevice& Device() { return *device_; }
  // The exchanges with the mouse, over the store and the window's pages.
  DeviceOperations& Operations() { return operations_; }
  // The link the worker uses unless MainServices::makeDevice builds another.
  std::unique_ptr<WorkerDevice> MakeOperationsDevice();
  const MainServices& Services() const { return services_; }
  HidDeviceManager& Manager() { return services_.manager; }
  ConfigStore& Store() { return services_.store; }
  int CurrentProfile() const { return currentProfile.load(); }

  // What the worker and discovery change in the window (any thread).
  void SetStatusText(int textKey);
  void ShowNoDevice(bool shown);
  void SetBatteryInfo(int level, int state);
  // The mouse is present but may not be opened: the home page shows how to give the user access
  // instead of the mouse's picture. Empty: the picture again.
  void ShowAccessDenied(const std::vector<std::string>& paths);
  TrayPresenter& Tray() { return tray_; }
  void SelectTabIndex(int index);
  // Shows every page's stored state again (any thread).
  void ReloadPages();
  // Any thread: the settings database cannot be used, so every change would be lost. Tells the
  // user so in a message box, once per run, whichever open found it.
  void NoticeStoreUnusable();
  SettingsPage& Settings() { return *settingsPage_; }

  // The window as its pages see it, and the platform services pages use.
  PageHost& Host();
  LiveInput& Input() { return *liveInput_; }
  FileDialogs& Files() { return *fileDialogs_; }
  PerformancePage& Performance() { return performancePage_; }
  MacroRecorder& Recorder() { return macroRecorder_; }
  ButtonsPage& Buttons() { return buttonsPage_; }

 private:
  class ForWorker;
  class ForDiscovery;
  class ForPages;
  class ForPageHost;
  class DroppedKeystrokes final : public KeystrokeSink {
    void SendUnit(char16_t) override {}
  };

  int OnTabSwitch(std::int64_t index);
  void EnterTab(int itemId);
  int OnMaximizeButton();
  void Exit();
  void ShowCompletionMessage(std::int64_t lParam);
  void CloseWaitDialog();
  void ShowVersion();
  // Writes or removes the autostart entry as last asked, off the UI thread; the next write, or
  // the switch set to the entry's state (`on`), once one has ended.
  void WriteAutostart();
  void OnAutostartWritten(bool on);
  // Routes control events, window messages and the reload, language and activation hooks to
  // `page` too, after the pages added before it.
  void AddPage(Page& page);

  MainServices services_;
  std::unique_ptr<ForWorker> forWorker_;
  std::unique_ptr<ForDiscovery> forDiscovery_;
  std::unique_ptr<ForPages> forPages_;
  std::unique_ptr<ForPageHost> forPageHost_;
  NoLiveInput noLiveInput_;
  ScriptedFileDialogs cancelledFileDialogs_;
  LiveInput* liveInput_;
  FileDialogs* fileDialogs_;
  DeviceDiscovery discovery_;
  DroppedKeystrokes droppedKeystrokes_;
  DeviceOperations operations_;
  std::unique_ptr<WorkerDevice> device_;
  DeviceWorker worker_;

  // The pages in dispatch order; each is owned by a member below.
  std::vector<Page*> pages_;
  ButtonsPage buttonsPage_;
  PerformancePage performancePage_;
  MacroEditor macroEditor_;
  MacroRecorder macroRecorder_;
  NoPointerSettings noPointerSettings_;
  std::unique_ptr<SettingsPage> settingsPage_;

  std::mutex waitMu_;
  WaitDlg* currentWait_ = nullptr;
  std::mutex refillMu_;  // one profile refill at a time (UI thread and worker)
  std::mutex eventsMu_;
  std::deque<DeviceEvent> deviceEvents_;
  std::atomic<bool> storeNoticeGiven_{false};
  std::mutex accessMu_;
  std::vector<std::string> deniedPaths_;
  bool deviceSideStarted_ = false;
  // The autostart switch: what the user last asked for, what the write under way was asked to
  // do, and whether one is under way (UI thread only).
  bool autostartWanted_ = false;
  bool autostartAsked_ = false;
  bool autostartWriting_ = false;
  std::unique_ptr<ThreadJobQueue> ownFileJobs_;
  JobQueue* fileJobs_;
  TrayPresenter tray_{*this, services_.tray};
};

}  // namespace zq
