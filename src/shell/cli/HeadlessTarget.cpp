#include "shell/cli/HeadlessTarget.h"

#include "buttons/Emoji.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace zq::cli {
namespace {

// The default profiles' names are language keys, so that they follow the interface language.
constexpr int kDefaultProfileNames[] = {800, 801, 811, 821, 831};

// Emoji texts the mouse asks for have no focused window to go to here.
class NoKeystrokes final : public KeystrokeSink {
  void SendUnit(char16_t) override {}
};

}  // namespace

int EnsureProfiles(ConfigStore& store) {
  std::vector<ProfileRecord> profiles;
  if (store.ListProfiles(profiles) == 0) {
    for (int name : kDefaultProfileNames) store.AddProfile(FormatInt(name), "");
    store.SetActiveProfile(1);
  }
  int active = store.GetActiveProfile();
  if (active < 1) {
    store.SetActiveProfile(1);
    active = store.GetActiveProfile();
  }
  return active;
}

// Discovery, the device operations and the worker reach "the window" through these; headless,
// only the settings database, the battery and the version texts matter.
class HeadlessTarget::Effects final : public DiscoveryEffects,
                                      public DevicePageEffects,
                                      public WorkerWindow {
 public:
  explicit Effects(HeadlessTarget& t) : t_(t) {}

  // DiscoveryEffects
  void SetStatusText(int) override {}
  void EnableTabs(bool) override {}
  void SelectTab(int) override {}
  void ShowNoDevice(bool) override {}
  void SetMessage(int) override {}
  // Hot-plug tasks belong to a program that stays; a command ends before they would matter.
  void QueueTask(int) override {}
  void OpenSettingsDatabase(const std::string& deviceAttr) override {
    t_.store_.CloseDatabase();
    opened = t_.store_.OpenDatabase(t_.data_folder_, deviceAttr);
  }

  // DevicePageEffects (SetBatteryInfo serves both)
  void SetBatteryInfo(int level, int state) override {
    battery_level = level;
    battery_state = state;
  }
  void CheckDpiLevel(int) override {}
  void CheckReportRate(int) override {}
  void SelectLightingMode(int) override {}
  void SetVersionFields(const std::string&, const std::string&) override {}

  // WorkerWindow
  int CurrentProfile() override { return t_.current_profile_.load(); }
  int CurrentLightingMode() override {
    return t_.store_.GetConfigInt(t_.current_profile_.load(), "light_mode");
  }
  void RefillProfileCombo() override {
    if (int active = EnsureProfiles(t_.store_); active > 0) t_.current_profile_.store(active);
  }
  void ReloadPages() override {}
  // The desktop's pointer settings are the window's business; a script did not ask for them.
  void RestorePointerDefaults() override {}
  void SelectFirstLightingMode() override {}
  void HideMacroItemEditor() override {}
  void CloseWaitDialog() override {}
  void PostMessage(uint32_t, intptr_t, intptr_t) override {}
  int ShowMessageBox(int, int, int) override { return 1; }
  void SetConfig(int profile, const std::string& key, const std::string& value) override {
    t_.store_.SetConfig(profile, key, value);
  }
  bool ResetDatabase(const std::string& name) override {
    return t_.store_.OpenAndClear(t_.data_folder_, name);
  }
  std::optional<std::string> CatalogueDeviceAttr(int device_type) override {
    for (const CatalogueRecord& mouse : t_.discovery_.MouseRecords()) {
      if (mouse.device_type == device_type) return mouse.device_attr;
    }
    return std::nullopt;
  }

  bool opened = false;
  int battery_level = 0;
  int battery_state = 0;
  NoKeystrokes keystrokes;

 private:
  HeadlessTarget& t_;
};

HeadlessTarget::HeadlessTarget(std::shared_ptr<HidBackend> backend, Clock& clock,
                               Registry& registry, std::string programFolder,
                               std::string dataFolder)
    : clock_(clock),
      registry_(registry),
      program_folder_(std::move(programFolder)),
      data_folder_(std::move(dataFolder)),
      manager_(std::move(backend), clock),
      effects_(std::make_unique<Effects>(*this)),
      discovery_(manager_, registry_, *effects_),
      operations_(manager_, store_, *effects_, effects_->keystrokes,
                  [this] { return current_profile_.load(); }),
      device_(discovery_, manager_, operations_),
      worker_(device_, *effects_, registry_, clock_) {
  store_.SetConnectionModeProvider([this] { return manager_.ConnectionMode(); });
}

HeadlessTarget::~HeadlessTarget() {
  store_.SetConnectionModeProvider({});
  manager_.CloseAll();
}

bool HeadlessTarget::Start(std::string& error) {
  // As the window does before it reads the catalogue, so that both open the same database.
  registry_.Write("DeviceType", "201");
  if (!discovery_.LoadCatalogue(program_folder_)) {
    Log(LogLevel::Warning, "the device catalogue could not be read");
  }
  if (!effects_->opened) {
    error = "the settings database could not be opened";
    return false;
  }
  const int active = EnsureProfiles(store_);
  if (active < 1) {
    error = "the settings database has no profiles and takes none";
    return false;
  }
  current_profile_.store(active);
  return true;
}

void HeadlessTarget::UseProfile(int profile) {
  store_.SetActiveProfile(profile);
  current_profile_.store(profile);
}

DeviceStatus HeadlessTarget::Status() {
  DeviceStatus status;
  status.mode = manager_.ConnectionMode();
  if (discovery_.DevicePresent()) {
    operations_.ReadBattery();
    operations_.ShowVersionTexts();
    operations_.ShowVersionCommand();
  }
  status.firmware = operations_.FirstVersion();
  status.receiver_firmware = operations_.ReceiverVersion();
  status.battery_level = effects_->battery_level;
  status.battery_state = effects_->battery_state;
  return status;
}

TaskOutcome HeadlessTarget::RunTask(int code) {
  std::optional<TaskOutcome> outcome;
  worker_.QueueTask(code, [&outcome](TaskOutcome o) { outcome = o; });
  // The worker takes one task per cycle, oldest first; hot-plug tasks are never queued here,
  // so a few cycles always reach ours.
  for (int cycle = 0; !outcome && cycle < 16; ++cycle) worker_.Run();
  return outcome.value_or(TaskOutcome::kNotAcknowledged);
}

}  // namespace zq::cli
