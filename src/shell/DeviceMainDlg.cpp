#include "shell/DeviceMainDlg.h"

#include <cstdlib>
#include <vector>

#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "platform/Text.h"
#include "device/ops/OpsWorkerDevice.h"
#include "shell/AccessHelp.h"
#include "shell/layout/MainLayout.h"
#include "shell/toolkit/MEdit.h"

namespace zq {
namespace {

constexpr int kBoxDeclined = 2;
constexpr int kRestoreConfirmTextKey = 200;
constexpr int kRestoreConfirmCaptionKey = 201;
constexpr int kStoreUnusableTextKey = 690;
constexpr int kNoticeCaptionKey = 676;

// Names of the five default profiles: language keys, so that they follow the interface
// language.
constexpr int kDefaultProfileNames[] = {800, 801, 811, 821, 831};

std::string Lan(int key) { return LoadLanText(kLanSection, key); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The window as the device worker sees it. Every call comes on the worker thread except
// ShowMessageBox, ResetDatabase and CatalogueDeviceAttr (the factory-reset request on the UI
// thread).
class DeviceMainDlg::ForWorker final : public WorkerWindow {
 public:
  explicit ForWorker(DeviceMainDlg& w) : w_(w) {}
  int CurrentProfile() override { return w_.currentProfile.load(); }
  int CurrentLightingMode() override { return w_.performancePage_.CurrentLightingMode(); }
  void RefillProfileCombo() override { w_.RefillProfileCombo(); }
  void ReloadPages() override { w_.ReloadPages(); }
  void RestorePointerDefaults() override { w_.settingsPage_->RestorePointerDefaults(); }
  void SelectFirstLightingMode() override { w_.performancePage_.SelectFirstLightingMode(); }
  void HideMacroItemEditor() override { w_.macroEditor_.HideItemEditor(); }
  void CloseWaitDialog() override { w_.CloseWaitDialog(); }
  void PostMessage(uint32_t message, intptr_t wparam, intptr_t lparam) override {
    w_.ui::MDialog::PostMessage(message, static_cast<std::uint64_t>(wparam), lparam);
  }
  int ShowMessageBox(int text_key, int caption_key, int kind) override {
    return ShowMessageBoxKeys(&w_, text_key, caption_key, kind);
  }
  void SetConfig(int profile, const std::string& key, const std::string& value) override {
    w_.Store().SetConfig(profile, key, value);
  }
  bool ResetDatabase(const std::string& name) override {
    const bool reset = w_.Store().OpenAndClear(w_.services_.dataFolder, name);
    if (!w_.Store().IsOpened()) w_.NoticeStoreUnusable();
    return reset;
  }
  std::optional<std::string> CatalogueDeviceAttr(int device_type) override {
    for (const CatalogueRecord& mouse : w_.discovery_.MouseRecords()) {
      if (mouse.device_type == device_type) return mouse.device_attr;
    }
    return std::nullopt;
  }

 private:
  DeviceMainDlg& w_;
};

// What discovery changes in the window: on the UI thread at start-up and for hot-plug events,
// on the worker during arrival and removal tasks. Controls take changes from any thread.
class DeviceMainDlg::ForDiscovery final : public DiscoveryEffects {
 public:
  explicit ForDiscovery(DeviceMainDlg& w) : w_(w) {}
  void SetStatusText(int textKey) override { w_.SetStatusText(textKey); }
  void EnableTabs(bool enabled) override {
    if (auto* tabs = w_.GetControl<ui::MTabCtrl>(ids::kTabCtrl)) tabs->SetEnabled(enabled);
  }
  void SelectTab(int index) override { w_.SelectTabIndex(index); }
  void ShowNoDevice(bool shown) override { w_.ShowNoDevice(shown); }
  void SetBatteryInfo(int level, int state) override { w_.SetBatteryInfo(level, state); }
  void ShowAccessDenied(const std::vector<std::string>& paths) override {
    w_.ShowAccessDenied(paths);
  }
  void SetMessage(int textKey) override {
    const float scale = w_.scale.load();
    w_.ui::MDialog::SetMessage(textKey == 0 ? std::string() : Lan(textKey), w_.noticeRect,
                               NoticeFontSize(scale));
  }
  void QueueTask(int code) override { w_.worker_.QueueTask(code); }
  void OpenSettingsDatabase(const std::string& deviceAttr) override {
    ConfigStore& store = w_.Store();
    store.CloseDatabase();
    if (!store.OpenDatabase(w_.services_.dataFolder, deviceAttr)) {
      Log(LogLevel::Warning, "settings database %s could not be opened",
          ConfigStore::DatabasePathFor(w_.services_.dataFolder, deviceAttr).c_str());
      w_.NoticeStoreUnusable();
    }
  }

 private:
  DeviceMainDlg& w_;
};

// What the device operations change on the pages, on the worker thread (the controls take
// changes from any thread).
class DeviceMainDlg::ForPages final : public DevicePageEffects {
 public:
  explicit ForPages(DeviceMainDlg& w) : w_(w) {}
  void SetBatteryInfo(int level, int state) override { w_.SetBatteryInfo(level, state); }
  void CheckDpiLevel(int level) override {
    if (level < 1 || level > ids::kDpiLevelCount) return;
    w_.performancePage_.ShowCurrentDpiLevel(ids::DpiLevelId(level - 1));
  }
  void CheckReportRate(int rate_code) override {
    w_.performancePage_.CheckReportRateButton(rate_code);
  }
  void SelectLightingMode(int mode) override { w_.performancePage_.ShowLightingMode(mode); }
  void SetVersionFields(const std::string& first, const std::string& receiver) override {
    if (auto* text = w_.GetControl<ui::MText>(ids::kMouseFirmwareValue)) text->SetTitle(first);
    if (auto* text = w_.GetControl<ui::MText>(ids::kReceiverFirmwareValue)) {
      text->SetTitle(receiver);
    }
  }

 private:
  DeviceMainDlg& w_;
};

// The window as its pages see it: nothing of the window but what a page needs.
class DeviceMainDlg::ForPageHost final : public PageHost {
 public:
  explicit ForPageHost(DeviceMainDlg& w) : w_(w) {}
  ui::MDialog& Window() override { return w_; }
  ConfigStore& Store() override { return w_.Store(); }
  int CurrentProfile() const override { return w_.currentProfile.load(); }
  int ConnectionMode() const override { return w_.services_.manager.ConnectionMode(); }
  bool MouseOnline() const override { return w_.discovery_.MouseOnline(); }
  void QueueTask(int code) override { w_.worker_.QueueTask(code); }
  void RunTaskWithWaitDialog(int code) override { w_.RunTaskWithWaitDialog(code); }
  int ShowMessageBox(int textKey, int captionKey, int kind) override {
    return ShowMessageBoxKeys(&w_, textKey, captionKey, kind);
  }
  void ReloadPages() override { w_.ReloadPages(); }
  int CurrentTabItemId() const override { return w_.currentTabItemId.load(); }
  void ApplyLanguage() override { w_.ApplyLanguage(); }

 private:
  DeviceMainDlg& w_;
};

// ---------------------------------------------------------------------------------------------

DeviceMainDlg::DeviceMainDlg(MainServices services)
    : services_(std::move(services)),
      forWorker_(std::make_unique<ForWorker>(*this)),
      forDiscovery_(std::make_unique<ForDiscovery>(*this)),
      forPages_(std::make_unique<ForPages>(*this)),
      forPageHost_(std::make_unique<ForPageHost>(*this)),
      liveInput_(services_.liveInput != nullptr ? services_.liveInput : &noLiveInput_),
      fileDialogs_(services_.fileDialogs != nullptr ? services_.fileDialogs
                                                    : &cancelledFileDialogs_),
      discovery_(services_.manager, services_.registry, *forDiscovery_),
      operations_(services_.manager, services_.store, *forPages_,
                  services_.keystrokes != nullptr ? *services_.keystrokes : droppedKeystrokes_,
                  [this] { return currentProfile.load(); }),
      device_(services_.makeDevice ? services_.makeDevice(*this) : MakeOperationsDevice()),
      worker_(*device_, *forWorker_, services_.registry, services_.clock),
      buttonsPage_(*forPageHost_, *liveInput_, *fileDialogs_),
      performancePage_(*forPageHost_),
      macroEditor_(*forPageHost_, *liveInput_, *fileDialogs_, services_.clock),
      macroRecorder_(*forPageHost_, *liveInput_, services_.clock, macroEditor_),
      ownFileJobs_(services_.fileJobs != nullptr ? nullptr : std::make_unique<ThreadJobQueue>()),
      fileJobs_(services_.fileJobs != nullptr ? services_.fileJobs : ownFileJobs_.get()) {
  // The buttons page first: its reload disables the left button's list, and the performance
  // page's reload decides from the stored lock whether it is usable.
  AddPage(buttonsPage_);
  AddPage(performancePage_);
  AddPage(macroEditor_);
  AddPage(macroRecorder_);
  // Restoring a profile's defaults sets the report rate by how the mouse is connected now.
  services_.store.SetConnectionModeProvider(
      [manager = &services_.manager] { return manager->ConnectionMode(); });

  settingsPage_ = std::make_unique<SettingsPage>(
      *forPageHost_, services_.pointerSettings != nullptr ? *services_.pointerSettings
                                                          : noPointerSettings_);
  AddPage(*settingsPage_);
}

PageHost& DeviceMainDlg::Host() { return *forPageHost_; }

void DeviceMainDlg::AddPage(Page& page) { pages_.push_back(&page); }

std::unique_ptr<WorkerDevice> DeviceMainDlg::MakeOperationsDevice() {
  return std::make_unique<OpsWorkerDevice>(discovery_, services_.manager, operations_);
}

DeviceMainDlg::~DeviceMainDlg() {
  // A write still under way posts its result to this window: it ends first.
  ownFileJobs_.reset();
  worker_.Stop();
  worker_.Join();
  services_.store.SetConnectionModeProvider({});
}

// --- building ---------------------------------------------------------------------------------

void DeviceMainDlg::InitUI(const ui::Rect& /*client*/) { BuildMainLayout(*this); }

void DeviceMainDlg::UISize(const ui::Rect& client) {
  scale.store(PlaceMainLayout(*this, client));
  noticeRect = NoticeRect(client);
}

// --- initialisation ---------------------------------------------------------------------------

int DeviceMainDlg::OnInitDialog() {
  MDialog::OnInitDialog();
  SetIcon(ui::kProgramIcon);
  // From here on a second start can find this window and hand its request over.
  if (services_.onWindowReady) services_.onWindowReady();
  // Discovery replaces this value with the type it selects.
  services_.registry.Write("DeviceType", "201");
  discovery_.LoadCatalogue(services_.programFolder);
  ShowVersion();
  settingsPage_->LoadPointerSettings();
  if (auto* autostart = GetControl<ui::CSwitchButton>(ids::kAutostartSwitch)) {
    autostart->SetCheck(services_.autostart.IsOn());
  }
  worker_.QueueTask(kTaskInitialRead);
  if (!services_.deferDeviceStart) StartDeviceSide();
  // No window timer: OnTimer has nothing to do here, and a 10 ms timer would only wake the UI
  // thread a hundred times a second while the program sits idle. Animated controls (the busy
  // indicator) run timers of their own.
  return 1;
}

void DeviceMainDlg::StartDeviceSide() {
  if (deviceSideStarted_) return;
  deviceSideStarted_ = true;
  if (services_.startWorkerThread) worker_.Start();
  tray_.Add();
}

void DeviceMainDlg::ShowVersion() {
  const SoftwareInfo software = discovery_.Software();
  softwareVersion = software.version;
  websiteUrl = software.website;
  storeUrl = software.store;
  upgradeUrl = software.upgrade;
  copyrightInfo = software.copyright;
  if (software.version.empty()) return;
  for (int id : {ids::kVersionText, ids::kSoftwareVersionValue}) {
    if (auto* version = GetControl<ui::MText>(id)) version->SetTitle(software.version);
  }
}

// --- window messages --------------------------------------------------------------------------

void DeviceMainDlg::PostDeviceEvent(const DeviceEvent& event) {
  {
    std::lock_guard lock(eventsMu_);
    deviceEvents_.push_back(event);
  }
  ui::MDialog::PostMessage(kMsgDeviceChange, event.code, kDeviceTypeInterface);
}

std::int64_t DeviceMainDlg::OnWindowMessage(std::uint32_t message, std::uint64_t wParam,
                                            std::int64_t lParam) {
  switch (message) {
    case kMsgDeviceChange: {
      // Only device-interface notifications carry an event of ours (a volume, type 2, does not).
      if (lParam != kDeviceTypeInterface) return 0;
      std::optional<DeviceEvent> event;
      {
        std::lock_guard lock(eventsMu_);
        if (!deviceEvents_.empty()) {
          event = std::move(deviceEvents_.front());
          deviceEvents_.pop_front();
        }
      }
      if (event) discovery_.UpdateUSBDevice(event->code, event->interface_name);
      return 0;
    }
    case kMsgTrayNotify:
      return tray_.OnTrayNotify(lParam);
    case kMsgExitRequest:
      if (lParam == kExitRequestParam) Exit();
      return 0;
    case kMsgTaskCompleted:
      ShowCompletionMessage(lParam);
      return 0;
    case kMsgCommand:
      if (wParam == kCommandExit) Exit();
      return 0;
    case kMsgApplyLanguage:
      ApplyLanguage();
      break;
    case kMsgStoreUnusable:
      ShowMessageBoxKeys(this, kStoreUnusableTextKey, kNoticeCaptionKey, kMessageBoxOk);
      return 0;
    case kMsgAutostartWritten:
      OnAutostartWritten(wParam != 0);
      return 0;
    default:
      for (Page* page : pages_) {
        if (std::optional<std::int64_t> result = page->OnWindowMessage(message, wParam, lParam)) {
          return *result;
        }
      }
      break;
  }
  return MDialog::OnWindowMessage(message, wParam, lParam);
}

void DeviceMainDlg::ShowCompletionMessage(std::int64_t lParam) {
  const std::optional<CompletionMessage> box = CompletionMessageFor(lParam);
  if (!box) return;
  ShowMessageBoxKeys(this, box->text_key, box->caption_key, kMessageBoxOk);
}

// --- control dispatch -------------------------------------------------------------------------

int DeviceMainDlg::OnMessage(int id, int event, std::int64_t value, std::int64_t extra) {
  using namespace ids;
  // Only a committed choice switches tabs: a right click on a tab leaves the shown page, the
  // kept tab and the backgrounds as they are.
  if (id == kTabCtrl) return event == ui::kEventClick ? OnTabSwitch(value) : 0;
  for (Page* page : pages_) {
    if (std::optional<int> result = page->OnControl(id, event, value, extra)) return *result;
  }
  if (event != ui::kEventClick) return 0;
  switch (id) {
    case kCloseButton:
      Exit();
      return 1;
    case kMinimizeButton:
      OnMinimize();
      return 1;
    case kMaximizeButton:
      return OnMaximizeButton();
    case kTitleLink:
      return 1;  // the title area's text button opens an empty target: nothing to open
    case kProfileCombo:
      return OnProfileSelected();
    case kApplyButton:
      RunTaskWithWaitDialog(kTaskApply);
      return 1;
    case kReadButton:
      RunTaskWithWaitDialog(kTaskReadFromMouse);
      return 1;
    case kRestoreButton:
      return RestoreProfileDefaults();
    case 100:
      return 0;  // the DPI area's combo does nothing
    case 172:
    case 173:
    case 174:
      if (ui::MControl* edit = GetControl(kDelayEdit)) edit->SetEnabled(id == 174);
      return 1;
    case 179:
    case 180:
    case 181:
      if (ui::MControl* edit = GetControl(kPlayCountEdit)) edit->SetEnabled(id == 181);
      return 1;
    case kAutostartSwitch:
      return OnAutostartSwitch();
    case kFactoryResetButton:
      worker_.RequestFactoryReset();
      return 1;
    case kMouseSettingsButton:
      if (services_.openMouseSettings) services_.openMouseSettings();
      return 1;
    default:
      return 0;
  }
}

int DeviceMainDlg::OnTabSwitch(std::int64_t index) {
  auto* tabs = GetControl<ui::MTabCtrl>(ids::kTabCtrl);
  if (tabs == nullptr) return 1;
  EnterTab(tabs->GetItemID(static_cast<int>(index)));
  return 1;
}

void DeviceMainDlg::EnterTab(int itemId) {
  if (itemId == 0) return;
  // The second background covers every page but home.
  if (ui::MControl* second = GetControl(ids::kBackground2)) {
    if (currentTabItemId.load() == ids::kTabItemHome) second->SetVisible(true);
    if (itemId == ids::kTabItemHome) second->SetVisible(false);
  }
  currentTabItemId.store(itemId);
}

void DeviceMainDlg::SelectTabIndex(int index) {
  auto* tabs = GetControl<ui::MTabCtrl>(ids::kTabCtrl);
  if (tabs == nullptr || !tabs->SetSelectItem(index)) return;
  EnterTab(tabs->GetItemID(index));
}

int DeviceMainDlg::OnMaximizeButton() {
  OnMaximize();
  if (ui::MControl* button = GetControl(ids::kMaximizeButton)) {
    button->SetImage(IsZoomed() ? "sysbtn_restore.png" : "sysbtn_maximize.png");
  }
  return 1;
}

int DeviceMainDlg::OnAutostartSwitch() {
  auto* sw = GetControl<ui::CSwitchButton>(ids::kAutostartSwitch);
  if (sw == nullptr) return 1;
  // The entry is synced to disk before it replaces the old one, and a sync can take tens of
  // milliseconds: the switch shows the click at once and the write runs off the UI thread.
  // Clicks made while it runs are gathered into one more write of the last state asked for.
  autostartWanted_ = sw->GetCheck();
  if (!autostartWriting_) WriteAutostart();
  return 1;
}

void DeviceMainDlg::WriteAutostart() {
  autostartWriting_ = true;
  autostartAsked_ = autostartWanted_;
  fileJobs_->Post([this, on = autostartAsked_] {
    Autostart& autostart = services_.autostart;
    if (on) {
      autostart.TurnOn();
    } else {
      autostart.TurnOff();
    }
    ui::MDialog::PostMessage(kMsgAutostartWritten, autostart.IsOn() ? 1 : 0, 0);
  });
}

void DeviceMainDlg::OnAutostartWritten(bool on) {
  autostartWriting_ = false;
  if (autostartWanted_ != autostartAsked_) {
    WriteAutostart();
  } else if (auto* sw = GetControl<ui::CSwitchButton>(ids::kAutostartSwitch)) {
    // What the desktop will do at the next login, also when the write failed.
    sw->SetCheck(on);
  }
}

int DeviceMainDlg::OnNcActivate(bool active) {
  for (Page* page : pages_) page->OnActivate(active);
  return 0;
}

// --- tasks with the busy indicator ------------------------------------------------------------

void DeviceMainDlg::RunTaskWithWaitDialog(int code) {
  CloseWaitDialog();
  WaitDlg wait;
  ShowWaitDialog(wait, this, [&] {
    {
      std::lock_guard lock(waitMu_);
      currentWait_ = &wait;
    }
    worker_.QueueTask(code);
  });
  std::lock_guard lock(waitMu_);
  if (currentWait_ == &wait) currentWait_ = nullptr;
}

void DeviceMainDlg::CloseWaitDialog() {
  std::lock_guard lock(waitMu_);
  if (currentWait_ != nullptr) currentWait_->DoOK();
}

// --- profiles ---------------------------------------------------------------------------------

void DeviceMainDlg::RefillProfileCombo() {
  std::lock_guard refill(refillMu_);
  ConfigStore& store = Store();
  std::vector<std::string> names;
  for (int name : kDefaultProfileNames) names.push_back(FormatInt(name));
  store.AddProfilesIfEmpty(names);
  std::vector<ProfileRecord> profiles;
  auto* combo = GetControl<ui::MComboBox>(ids::kProfileCombo);
  if (combo != nullptr) combo->DelAllItems();
  profiles.clear();
  store.ListProfiles(profiles);
  if (combo != nullptr) {
    for (const ProfileRecord& profile : profiles) {
      combo->AddItem(Lan(ParseDecimal(profile.name)), profile.profile);
    }
  }
  int active = store.GetActiveProfile();
  if (active < 1) {
    store.SetActiveProfile(1);
    active = store.GetActiveProfile();
  }
  // Without a store there is no active profile; the pages and the mouse then keep working on
  // the profile they had rather than on a profile 0 that the mouse does not have.
  if (active < 1) return;
  currentProfile.store(active);
  if (combo != nullptr) combo->SelectData(active);
}

int DeviceMainDlg::OnProfileSelected() {
  auto* combo = GetControl<ui::MComboBox>(ids::kProfileCombo);
  if (combo == nullptr) return 1;
  const int profile = static_cast<int>(combo->GetCurData());
  if (profile < 1) return 1;
  currentProfile.store(profile);
  Store().SetActiveProfile(profile);
  worker_.QueueTask(kTaskProfileSwitched);
  return 1;
}

int DeviceMainDlg::RestoreProfileDefaults() {
  if (ShowMessageBoxKeys(this, kRestoreConfirmTextKey, kRestoreConfirmCaptionKey,
                         kMessageBoxOkCancel) == kBoxDeclined) {
    return 1;
  }
  // The picture's highlight goes back to the first position, whose defaults are shown first.
  if (auto* picture = GetControl<ui::MouseCtrl>(ids::kMouseCtrl)) picture->SetSelectItem(0);
  const int profile = currentProfile.load();
  Store().DeleteProfileAssignments(profile);
  Store().RestoreDefaultConfig(profile);
  forWorker_->ReloadPages();
  RunTaskWithWaitDialog(kTaskRestoreDefaults);
  return 1;
}

// --- pages ------------------------------------------------------------------------------------

void DeviceMainDlg::ReloadPages() {
  for (Page* page : pages_) page->Reload();
}

void DeviceMainDlg::NoticeStoreUnusable() {
  // Posted rather than shown: the open that finds the file unusable runs inside the window's
  // initialisation or on the worker, and the box belongs to the UI thread's loop.
  if (!storeNoticeGiven_.exchange(true)) ui::MDialog::PostMessage(kMsgStoreUnusable, 0, 0);
}

// --- texts ------------------------------------------------------------------------------------

void DeviceMainDlg::SetStatusText(int textKey) {
  if (auto* state = GetControl<ui::CDeviceState>(ids::kDeviceState)) {
    state->SetTitle(Lan(textKey));
  }
  tray_.SetConnection(textKey);
}

void DeviceMainDlg::SetBatteryInfo(int level, int state) {
  if (auto* battery = GetControl<ui::BatteryCtrl>(ids::kBattery)) {
    battery->SetBatteryInfo(level, state);
  }
  tray_.SetBattery(level, state);
}

void DeviceMainDlg::ShowAccessDenied(const std::vector<std::string>& paths) {
  std::lock_guard lock(accessMu_);
  const bool denied = !paths.empty();
  if (denied && paths != deniedPaths_) {
    Log(LogLevel::Warning,
        "the mouse is plugged in, but %s may not be opened: install the udev rule %s",
        paths.front().c_str(), kUdevRuleName);
  }
  deniedPaths_ = paths;
  if (auto* help = GetControl<ui::MText>(ids::kHomeAccessHelp)) {
    help->SetTitle(denied ? AccessHelpText(paths, services_.programFolder) : std::string());
    help->SetVisible(denied);
  }
  if (ui::MControl* mouse = GetControl(ids::kHomeMouse)) mouse->SetVisible(!denied);
  // Under the picture: what stands in the way, or the usual "Please connect the mouse." (57).
  if (auto* hint = GetControl<ui::MText>(ids::kHomeHint)) {
    hint->SetTitle(Lan(denied ? kTextAccessHeadline : 57));
  }
}

void DeviceMainDlg::ShowNoDevice(bool shown) {
  // Home asks for the mouse while there is none and shows what is connected otherwise; the
  // other pages sit behind the tab strip, which discovery disables meanwhile.
  if (ui::MControl* hint = GetControl(ids::kHomeHint)) hint->SetVisible(shown);
  if (ui::MControl* text = GetControl(ids::kHomeText2)) text->SetVisible(!shown);
}

void DeviceMainDlg::ApplyLanguage() {
  switch (Manager().ConnectionMode()) {
    case kModeCable: SetStatusText(kTextCable); break;
    case kModeReceiver:
    case kModeSecondReceiver: SetStatusText(kTextReceiver); break;
    case kModeBluetooth: SetStatusText(kTextBluetooth); break;
    default: break;
  }
  ApplyLayoutTexts(*this);
  {
    std::vector<std::string> denied;
    {
      std::lock_guard lock(accessMu_);
      denied = deniedPaths_;
    }
    if (!denied.empty()) SetStatusText(kTextNoAccess);
    ShowAccessDenied(denied);
  }
  tray_.Refresh();
  for (Page* page : pages_) page->ApplyLanguage();
  RefillProfileCombo();
  ReloadPages();
}

// --- ending -----------------------------------------------------------------------------------

void DeviceMainDlg::Exit() {
  // Every change is already in the database; only the worker must not be inside a transaction
  // while the process tears down the objects it uses.
  if (!worker_.Stop()) Log(LogLevel::Warning, "device worker still busy at exit");
  // The process ends without unwinding: a file write still queued is done first.
  fileJobs_->Wait();
  tray_.Remove();
  if (services_.endProcess) {
    services_.endProcess(0);
  } else {
    std::exit(0);
  }
}

bool DeviceMainDlg::OnEscape() {
  // Escape is no way out of the main window, not even from inside one of its edits: the
  // program ends only by the close button, the tray menu's exit or another process's request.
  return true;
}

bool DeviceMainDlg::OnUserCloseWindow() {
  Shutdown();
  return true;
}

void DeviceMainDlg::Shutdown() {
  worker_.Stop();
  tray_.Remove();
  DoCancel();
}

}  // namespace zq
