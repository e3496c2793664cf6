#include "shell/pages/PerformancePage.h"

#include <iterator>
#include <string>

#include "device/worker/TaskCodes.h"
#include "platform/Text.h"
#include "shell/dialogs/MessageBox.h"
#include "shell/layout/MainLayout.h"
#include "shell/pages/ButtonsPage.h"
#include "store/ConfigStore.h"
#include "store/ConfigValues.h"

namespace zq {
namespace {

constexpr int kCableMode = 0;
constexpr int kBluetoothMode = 2;
constexpr int kBoxDeclined = 2;

// Message boxes by language key: text, caption.
constexpr int kResetDpiText = 258;
constexpr int kResetDpiCaption = 253;
constexpr int kResetRateText = 259;
constexpr int kResetRateCaption = 257;
constexpr int kConnectMouseText = 57;
constexpr int kNoBluetoothConfigText = 56;
constexpr int kUnlockLeftButtonText = 675;
constexpr int kNoticeCaption = 676;

// What a DPI reset gives every level: value and Windows colour 0x00BBGGRR (red, green, blue,
// yellow, cyan, purple).
struct DefaultDpiLevel {
  int dpi;
  int rgb;
};
constexpr DefaultDpiLevel kDefaultDpiLevels[ids::kDpiLevelCount] = {
    {1200, 255}, {2400, 65280}, {3200, 16711680}, {4800, 65535}, {6400, 16776960}, {12000, 8388736}};

// The report-rate button of each rate code 1..4 (125, 250, 500, 1000 Hz).
constexpr int kRateButtons[] = {ids::kRate125, ids::kRate250, ids::kRate500, ids::kRate1000};
// The rate a reset stores: over a cable the mouse reports at 1000 Hz, elsewhere 250 Hz keeps
// the receiver's radio link comfortable.
constexpr int kResetRateCable = 4;
constexpr int kResetRateWireless = 2;

// The three sensor option boxes and their bits in `sensor_flag`.
struct SensorBit {
  int id;
  int bit;
};
constexpr SensorBit kSensorBits[] = {
    {ids::kSensorOption1, 0x04}, {ids::kSensorOption2, 0x08}, {ids::kSensorOption3, 0x10}};

std::string DpiValueKey(int level) { return "dpi_group" + std::to_string(level) + "_value"; }
std::string DpiColourKey(int level) { return "dpi_group" + std::to_string(level) + "_rgb"; }

bool IsDpiLevel(int id) { return id >= ids::kDpiLevel1 && id < ids::DpiLevelId(ids::kDpiLevelCount); }

template <class T>
void Check(ui::MDialog& dlg, int id, bool checked = true) {
  if (auto* c = dlg.GetControl<T>(id)) c->SetCheck(checked);
}

void SelectData(ui::MDialog& dlg, int id, int data) {
  if (auto* combo = dlg.GetControl<ui::MComboBox>(id)) combo->SelectData(data);
}

void Show(ui::MDialog& dlg, int id, bool shown) {
  if (ui::MControl* c = dlg.GetControl(id)) c->SetVisible(shown);
}

void LoadReportRate(ui::MDialog& dlg, int code, int connectionMode) {
  Check<ui::ColorButtonEx>(dlg, ReportRateButtonOf(code));
  const bool cable = connectionMode == kCableMode;
  for (int n = 0; n < ids::kRateButtonCount; ++n) {
    const int id = ids::RateButtonId(n);
    // The rates above 1000 Hz are beyond this mouse whatever the connection.
    const bool offered = cable ? id == ids::kRate1000 : id <= ids::kRate1000;
    Show(dlg, id, offered);
  }
  if (cable) Check<ui::ColorButtonEx>(dlg, ids::kRate1000);
  // The shown buttons close up from the first slot, so over a cable 1000 Hz stands first.
  ArrangeReportRateButtons(dlg);
}

}  // namespace

int ReportRateButtonOf(int code) {
  switch (code) {
    case 1: return ids::kRate125;
    case 2: return ids::kRate250;
    case 3: return ids::kRate500;
    default: return ids::kRate1000;
  }
}

PerformancePageState LoadPerformancePage(ui::MDialog& dlg, ConfigStore& store, int profile,
                                         int connectionMode) {
  auto value = [&](const std::string& key) { return store.GetConfigInt(profile, key); };
  PerformancePageState state;

  SelectData(dlg, ids::kLightingCombo, value("light_mode"));
  if (auto* debounce = dlg.GetControl<ui::MEdit>(ids::kDebounceEdit)) {
    debounce->SetTitle(FormatInt(value("button_respondtime")));
  }

  Check<ui::CRadioButton>(dlg, value("e-sports_flag") == 2 ? ids::kGameModeOn : ids::kGameModeOff);

  LoadReportRate(dlg, value("report_rate"), connectionMode);

  for (int i = 0; i < ids::kDpiLevelCount; ++i) {
    auto* level = dlg.GetControl<ui::DPIControl>(ids::DpiLevelId(i));
    if (level == nullptr) continue;
    const std::string n = std::to_string(i);
    level->SetDPIValue(value("dpi_group" + n + "_value"));
    // A Windows colour value 0x00BBGGRR: whatever the text held, the top byte stays clear.
    level->SetColor(static_cast<ui::Color>(value("dpi_group" + n + "_rgb")) & 0x00FFFFFFu);
  }

  // A negative level would name the control before the first level (the DPI count combo), so
  // anything outside 0..5 selects the first level, not only values above 5.
  int index = value("dpi_index");
  if (index < 0 || index >= ids::kDpiLevelCount) index = 0;
  state.dpiLevelControlId = ids::DpiLevelId(index);
  if (auto* level = dlg.GetControl<ui::DPIControl>(state.dpiLevelControlId)) {
    level->SetCheckState(true);
    if (auto* slider = dlg.GetControl<ui::DPISlider>(ids::kDpiSlider)) {
      slider->SetProgress(level->GetDPIValue() / 100);
    }
  }

  // The combo has no items for this mouse; selecting keeps it in step should it ever get some.
  SelectData(dlg, ids::kDpiCountCombo, value("dpi_count"));

  const int sensor = value("sensor_flag");
  Check<ui::CCheckButton>(dlg, ids::kSensorOption1, (sensor & 0x04) != 0);
  Check<ui::CCheckButton>(dlg, ids::kSensorOption2, (sensor & 0x08) != 0);
  Check<ui::CCheckButton>(dlg, ids::kSensorOption3, (sensor & 0x10) != 0);

  Check<ui::CRadioButton>(dlg, value("liftoff_height") == 2 ? ids::kLiftOff2mm : ids::kLiftOff1mm);
  Check<ui::CRadioButton>(dlg, value("scroll_flag") == 0 ? ids::kScrollStandard : ids::kScrollReversed);

  // The switch, the list and the kept state all follow the same converted number, so " 1" can
  // never show the switch off while the window counts the button as locked.
  const bool locked = value("leftbtn_lock") == 1;
  state.leftButtonLock = locked ? 1 : 0;
  Check<ui::CSwitchButton>(dlg, ids::kLeftLockSwitch, locked);
  if (ui::MControl* left = dlg.GetControl(ids::kLeftButtonList)) left->SetEnabled(!locked);

  SelectData(dlg, ids::kSleepCombo, value("sleep_light"));

  // This mouse has no lighting setting on its page.
  Show(dlg, ids::kLightingArea, false);
  return state;
}

PerformancePageState ReloadButtonAndPerformancePages(ui::MDialog& dlg, ConfigStore& store,
                                                     int profile, int connectionMode) {
  FillButtonLists(dlg);
  RefreshButtonsPage(dlg, store, profile);
  return LoadPerformancePage(dlg, store, profile, connectionMode);
}

// ---------------------------------------------------------------------------------------------

PerformancePage::PerformancePage(PageHost& host) : host_(host) {}

std::optional<int> PerformancePage::OnControl(int id, int event, std::int64_t /*value*/,
                                              std::int64_t /*extra*/) {
  using namespace ids;
  if (IsDpiLevel(id)) return OnDpiLevel(id, event);
  if (id == kDpiSlider) return OnDpiSlider(event);
  if (id == kDebounceEdit) return OnDebounce(event);

  const bool click = event == ui::kEventClick;
  switch (id) {
    case kDpiAdd:
    case kDpiSubtract: return click ? OnDpiStep(id) : 0;
    case kDpiReset: return click ? OnResetDpi() : 0;
    case kRateReset: return click ? OnResetReportRate() : 0;
    case kRate125: case kRate250: case kRate500: case kRate1000:
    case kRate2000: case kRate4000: case kRate8000:
      return click ? OnReportRate(id) : 0;
    case kLiftOff1mm:
    case kLiftOff2mm: return click ? OnLiftOff() : 0;
    case kSensorOption1: case kSensorOption2: case kSensorOption3:
      return click ? OnSensorOptions() : 0;
    case kScrollStandard:
    case kScrollReversed: return click ? OnScroll() : 0;
    case kGameModeOn:
    case kGameModeOff: return click ? OnGameMode() : 0;
    case kSleepCombo: return click ? OnSleepTime() : 0;
    case kLeftLockSwitch: return click ? OnLeftButtonLock() : 0;
    case kLightingCombo: return click ? OnLightingMode() : 0;
    default: return std::nullopt;
  }
}

void PerformancePage::Reload() {
  const PerformancePageState state =
      LoadPerformancePage(Dlg(), host_.Store(), host_.CurrentProfile(), host_.ConnectionMode());
  leftButtonLock_.store(state.leftButtonLock);
  dpiLevelControlId_.store(state.dpiLevelControlId);
}

// --- helpers ----------------------------------------------------------------------------------

void PerformancePage::Store(const std::string& key, int value) {
  // A failed write is not reported: the control keeps what it shows, and the next reload shows
  // what the store really holds.
  host_.Store().SetConfig(host_.CurrentProfile(), key, FormatInt(value));
}

bool PerformancePage::IsChecked(int id) {
  auto* c = Dlg().GetControl<ui::MCheckable>(id);
  return c != nullptr && c->GetCheck();
}

void PerformancePage::ShowOnSlider(int dpi) {
  if (auto* slider = Dlg().GetControl<ui::DPISlider>(ids::kDpiSlider)) {
    slider->SetProgress(dpi / kDpiStep);
  }
}

void PerformancePage::MakeCurrentLevel(int controlId) {
  auto* level = Dlg().GetControl<ui::DPIControl>(controlId);
  if (level == nullptr) return;
  // The checked level is the one apply sends as active, so the current one is always checked.
  level->SetCheckState(true);
  dpiLevelControlId_.store(controlId);
  ShowOnSlider(level->GetDPIValue());
}

void PerformancePage::ShowLeftButtonLock(bool locked) {
  Check<ui::CSwitchButton>(Dlg(), ids::kLeftLockSwitch, locked);
  if (ui::MControl* left = Dlg().GetControl(ids::kLeftButtonList)) left->SetEnabled(!locked);
}

// --- what the mouse reports -------------------------------------------------------------------

void PerformancePage::ShowCurrentDpiLevel(int controlId) {
  if (IsDpiLevel(controlId)) MakeCurrentLevel(controlId);
}

void PerformancePage::CheckReportRateButton(int rateCode) {
  Check<ui::ColorButtonEx>(Dlg(), ReportRateButtonOf(rateCode));
}

void PerformancePage::ShowLightingMode(int mode) { SelectData(Dlg(), ids::kLightingCombo, mode); }

void PerformancePage::SelectFirstLightingMode() {
  if (auto* combo = Dlg().GetControl<ui::MComboBox>(ids::kLightingCombo)) combo->SetCurSel(0);
}

// --- DPI levels -------------------------------------------------------------------------------

int PerformancePage::OnDpiLevel(int id, int event) {
  auto* level = Dlg().GetControl<ui::DPIControl>(id);
  if (level == nullptr) return 0;
  const int index = id - ids::kDpiLevel1;
  switch (event) {
    case ui::kEventClick:
      MakeCurrentLevel(id);
      Store("dpi_index", index);
      return 1;
    case ui::kEventEditEnd: {
      const int dpi = ClampDpiValue(level->GetDPIValue());
      level->SetDPIValue(dpi);
      MakeCurrentLevel(id);
      Store("dpi_index", index);
      Store(DpiValueKey(index), dpi);
      return 1;
    }
    case ui::kEventChanging: {
      // Cut while typing, so that the field never shows more than the mouse can do. The level
      // being typed into is the one cut (it may not be the current one yet); the slider
      // previews it only when it belongs to it.
      int dpi = level->GetDPIValue();
      if (dpi > kDpiMax) {
        dpi = kDpiMax;
        level->SetDPIValue(dpi);
      }
      if (id == dpiLevelControlId_.load()) ShowOnSlider(dpi);
      return 1;
    }
    default:
      return 0;
  }
}

int PerformancePage::OnDpiSlider(int event) {
  auto* slider = Dlg().GetControl<ui::DPISlider>(ids::kDpiSlider);
  if (slider == nullptr) return 0;
  int dpi = slider->GetProgress() * kDpiStep;
  if (dpi > kDpiMax) {
    dpi = kDpiMax;
    slider->SetProgress(kDpiMax / kDpiStep);
  }
  const int current = dpiLevelControlId_.load();
  if (auto* level = Dlg().GetControl<ui::DPIControl>(current)) level->SetDPIValue(dpi);
  // Dragging only previews; the value is kept when the slider is let go.
  if (event == ui::kEventClick) Store(DpiValueKey(current - ids::kDpiLevel1), dpi);
  return 1;
}

int PerformancePage::OnDpiStep(int id) {
  auto* slider = Dlg().GetControl<ui::DPISlider>(ids::kDpiSlider);
  if (slider == nullptr) return 0;
  // The slider's own range keeps the step within 200..24000.
  slider->SetProgress(slider->GetProgress() + (id == ids::kDpiAdd ? 1 : -1));
  return OnDpiSlider(ui::kEventClick);
}

int PerformancePage::OnResetDpi() {
  if (host_.ShowMessageBox(kResetDpiText, kResetDpiCaption, kMessageBoxOkCancel) ==
      kBoxDeclined) {
    return 0;
  }
  Store("dpi_count", 5);
  for (int i = 0; i < ids::kDpiLevelCount; ++i) {
    if (ui::MControl* level = Dlg().GetControl(ids::DpiLevelId(i))) level->SetEnabled(true);
  }
  for (int i = 0; i < ids::kDpiLevelCount; ++i) Store(DpiValueKey(i), kDefaultDpiLevels[i].dpi);
  for (int i = 0; i < ids::kDpiLevelCount; ++i) Store(DpiColourKey(i), kDefaultDpiLevels[i].rgb);
  for (int i = 0; i < ids::kDpiLevelCount; ++i) {
    if (auto* level = Dlg().GetControl<ui::DPIControl>(ids::DpiLevelId(i))) {
      level->SetDPIValue(kDefaultDpiLevels[i].dpi);
      level->SetColor(static_cast<ui::Color>(kDefaultDpiLevels[i].rgb));
    }
  }
  Store("dpi_index", 0);
  MakeCurrentLevel(ids::kDpiLevel1);
  return 1;
}

// --- report rate ------------------------------------------------------------------------------

int PerformancePage::OnReportRate(int id) {
  for (int code = 1; code <= static_cast<int>(std::size(kRateButtons)); ++code) {
    if (kRateButtons[code - 1] != id) continue;
    Store("report_rate", code);
    return 1;
  }
  // The rates above 1000 Hz are never offered for this mouse.
  return 0;
}

int PerformancePage::OnResetReportRate() {
  if (host_.ShowMessageBox(kResetRateText, kResetRateCaption, kMessageBoxOkCancel) ==
      kBoxDeclined) {
    return 0;
  }
  const int code = host_.ConnectionMode() == kCableMode ? kResetRateCable : kResetRateWireless;
  Store("report_rate", code);
  CheckReportRateButton(code);
  return 1;
}

// --- the other settings -----------------------------------------------------------------------

int PerformancePage::OnDebounce(int event) {
  auto* edit = Dlg().GetControl<ui::MEdit>(ids::kDebounceEdit);
  if (edit == nullptr) return 0;
  if (event != ui::kEventEditEnd && event != ui::kEventClick) return 0;
  // Typed text is forced into the range and shown as stored; the arrows step within it already.
  const int ms = ClampDebounce(ParseDecimal(edit->GetTitle()));
  const std::string text = FormatInt(ms);
  if (edit->GetTitle() != text) edit->SetTitle(text);
  Store("button_respondtime", ms);
  return 1;
}

int PerformancePage::OnLiftOff() {
  Store("liftoff_height", IsChecked(ids::kLiftOff2mm) ? 2 : 1);
  return 1;
}

int PerformancePage::OnSensorOptions() {
  int flags = 0;
  for (const SensorBit& box : kSensorBits) {
    if (IsChecked(box.id)) flags |= box.bit;
  }
  Store("sensor_flag", flags);
  return 1;
}

int PerformancePage::OnScroll() {
  Store("scroll_flag", IsChecked(ids::kScrollStandard) ? 0 : 1);
  return 1;
}

int PerformancePage::OnGameMode() {
  Store("e-sports_flag", IsChecked(ids::kGameModeOn) ? 2 : 1);
  return 1;
}

int PerformancePage::OnSleepTime() {
  auto* combo = Dlg().GetControl<ui::MComboBox>(ids::kSleepCombo);
  if (combo == nullptr || combo->GetCurSel() < 0) return 0;
  Store("sleep_light", static_cast<int>(combo->GetCurData()));
  return 1;
}

int PerformancePage::OnLightingMode() {
  auto* combo = Dlg().GetControl<ui::MComboBox>(ids::kLightingCombo);
  if (combo == nullptr || combo->GetCurSel() < 0) return 0;
  const int mode = static_cast<int>(combo->GetCurData());
  lightingMode_.store(mode);
  Store("light_mode", mode);
  host_.QueueTask(kTaskLightingMode);
  return 1;
}

// --- left-button lock -------------------------------------------------------------------------

int PerformancePage::OnLeftButtonLock() {
  auto* sw = Dlg().GetControl<ui::CSwitchButton>(ids::kLeftLockSwitch);
  if (sw == nullptr) return 0;
  const bool locked = leftButtonLock_.load() == 1;
  // A refused change puts the switch and the list back as they were, so that they never show a
  // state the store does not hold.
  if (!host_.MouseOnline()) {
    ShowLeftButtonLock(locked);
    host_.ShowMessageBox(kConnectMouseText, kNoticeCaption, kMessageBoxOk);
    return 0;
  }
  if (host_.ConnectionMode() == kBluetoothMode) {
    ShowLeftButtonLock(locked);
    host_.ShowMessageBox(kNoBluetoothConfigText, kNoticeCaption, kMessageBoxOk);
    return 0;
  }
  const bool wanted = sw->GetCheck();
  if (!wanted && locked &&
      host_.ShowMessageBox(kUnlockLeftButtonText, kNoticeCaption, kMessageBoxOkCancel) ==
          kBoxDeclined) {
    ShowLeftButtonLock(true);
    return 0;
  }
  leftButtonLock_.store(wanted ? 1 : 0);
  ShowLeftButtonLock(wanted);
  Store("leftbtn_lock", wanted ? 1 : 0);
  return 1;
}

}  // namespace zq
