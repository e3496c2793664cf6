/*
 * Mirrors the desktop's pointer settings (speed, precision, wheel lines, double-click time) on the
 * settings tab through PointerSettings, and switches the interface language. Each control event
 * writes its one setting to the desktop at once. When a write is refused, LoadPointerSettings
 * re-reads the whole panel so the controls never keep a value the desktop did not take. Desktop
 * change notifications and restore requests are posted to the window and handled in
 * OnWindowMessage. The watch callback set in the constructor is cleared in the destructor.
 */
#include "shell/pages/SettingsPage.h"

#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/PointerSettings.h"
#include "platform/Text.h"
#include "shell/layout/ControlIds.h"
#include "shell/toolkit/MDialog.h"

namespace zq {
namespace {

// Values RestorePointerDefaultsNow writes back; 550 ms is slider position 5 in the double-click
// table (900 - 70 * 5).
constexpr int kSpeedDefault = 10;
constexpr std::uint32_t kLinesDefault = 3;
constexpr int kDoubleClickDefault = 550;
constexpr int kDoubleClickPositions = 11;
// Upper bound for a typed line count; a desktop count above it is shown as one-screen scrolling.
constexpr int kMaxWheelLines = 20;

// Language refusals: the caption is the settings page's own notice caption.
constexpr int kLanguageCaptionKey = 576;
constexpr int kMouseOfflineKey = 57;
constexpr int kBluetoothKey = 56;
constexpr int kBoxOk = 0;
// Connection mode 2 is Bluetooth LE, as PageHost numbers the modes.
constexpr int kModeBluetooth = 2;

// Used for the tooltip that tells why a pointer setting is unavailable.
std::string Lan(int key) { return LoadLanText(kLanSection, key); }

}  // namespace

// Positions 0..10 map linearly from 900 ms down to 200 ms in 70 ms steps, e.g. position 3 gives
// 900 - 210 = 690 ms.
int DoubleClickTimeOfPosition(int position) {
  // A position outside the slider's range stands for the time itself.
  if (position < 0 || position >= kDoubleClickPositions) return position;
  return 900 - 70 * position;
}

// Inverse found by search: a time with no exact position, e.g. 500 ms, falls back to position 0,
// which is 900 ms on the slider.
int DoubleClickPositionOfTime(int ms) {
  for (int position = 0; position < kDoubleClickPositions; ++position) {
    if (DoubleClickTimeOfPosition(position) == ms) return position;
  }
  return 0;
}

SettingsPage::SettingsPage(PageHost& host, PointerSettings& pointer)
    : host_(host), pointer_(pointer) {
  // The desktop's notification may come on any thread; the panel is re-read on the UI thread.
  pointer_.Watch([this] { host_.Window().PostMessage(kMsgPointerSettingsChanged, 0, 0); });
}

// Replaces the watch with an empty callback, since the registered one captures this.
SettingsPage::~SettingsPage() { pointer_.Watch({}); }

std::optional<int> SettingsPage::OnControl(int id, int event, std::int64_t /*value*/,
                                           std::int64_t /*extra*/) {
  // The speed slider and the lines edit get every event and filter it themselves; the other
  // controls act only on a click. Ids not on this page give std::nullopt so the window asks the
  // next page.
  switch (id) {
    case ids::kLanguageCombo:
      return event == ui::kEventClick ? OnLanguageSelected() : 0;
    case ids::kPointerSpeedSlider:
      return OnPointerSpeed(event);
    case ids::kScrollLinesEdit:
      return OnScrollLines(event);
    case ids::kDoubleClickSlider:
      return event == ui::kEventClick ? OnDoubleClickTime() : 0;
    case ids::kPointerPrecision:
      return event == ui::kEventClick ? OnPointerPrecision() : 0;
    case ids::kScrollOneScreen:
    case ids::kScrollByLines:
      return event == ui::kEventClick ? OnScrollMode() : 0;
    default:
      return std::nullopt;
  }
}

std::optional<std::int64_t> SettingsPage::OnWindowMessage(std::uint32_t message,
                                                          std::uint64_t /*wParam*/,
                                                          std::int64_t /*lParam*/) {
  switch (message) {
    // Posted by the watch callback, so the re-read runs here rather than on the notifying thread.
    case kMsgPointerSettingsChanged:
      LoadPointerSettings();
      return 0;
    case kMsgRestorePointerDefaults:
      RestorePointerDefaultsNow();
      return 0;
    default:
      return std::nullopt;
  }
}

void SettingsPage::OnActivate(bool active) {
  // The user may have changed a setting in the desktop's own panel meanwhile.
  if (active && host_.CurrentTabItemId() == ids::kTabItemSettings) LoadPointerSettings();
}

// --- pointer settings ---------------------------------------------------------------------------

void SettingsPage::LoadPointerSettings() {
  ui::MDialog& w = host_.Window();
  // Enables or disables one setting's controls and sets their tooltip: the reason text when the
  // setting is missing, an empty text when it is present (clearing an earlier reason). The result
  // decides whether values are filled in.
  auto offer = [&](PointerSetting setting, std::initializer_list<int> controls) {
    const bool has = pointer_.Has(setting);
    const std::string why = has ? std::string() : Lan(pointer_.MissingReasonKey(setting));
    for (int id : controls) {
      if (ui::MControl* control = w.GetControl(id)) {
        control->SetEnabled(has);
        control->SetTooltip(why);
      }
    }
    return has;
  };

  if (offer(PointerSetting::kSpeed, {ids::kPointerSpeedSlider})) {
    // A setting that exists but reads as empty leaves its controls as they were.
    if (std::optional<int> speed = pointer_.Speed()) {
      if (auto* slider = w.GetControl<ui::MSlider>(ids::kPointerSpeedSlider)) {
        // Slider positions start at 0 and speeds at 1: speed 10 sits at position 9, and
        // OnPointerSpeed adds the 1 back.
        slider->SetProgress(*speed - 1);
      }
      if (auto* label = w.GetControl<ui::MText>(ids::kPointerSpeedValue)) {
        label->SetTitle(FormatInt(*speed));
      }
    }
  }
  if (offer(PointerSetting::kPrecision, {ids::kPointerPrecision})) {
    if (std::optional<bool> on = pointer_.Precision()) {
      if (auto* box = w.GetControl<ui::CCheckButton>(ids::kPointerPrecision)) box->SetCheck(*on);
    }
  }
  if (offer(PointerSetting::kWheelLines,
            {ids::kScrollOneScreen, ids::kScrollByLines, ids::kScrollLinesEdit})) {
    if (std::optional<std::uint32_t> lines = pointer_.WheelLines()) ShowWheelLines(*lines);
  }
  if (offer(PointerSetting::kDoubleClick, {ids::kDoubleClickSlider})) {
    if (std::optional<int> ms = pointer_.DoubleClickTime()) {
      if (auto* slider = w.GetControl<ui::MSlider>(ids::kDoubleClickSlider)) {
        slider->SetProgress(DoubleClickPositionOfTime(*ms));
      }
      // The actual time, also when the table has no position for it.
      if (auto* label = w.GetControl<ui::MText>(ids::kDoubleClickValue)) {
        label->SetTitle(FormatInt(*ms));
      }
    }
  }
}

// E.g. 3 lines checks "by lines" and shows 3 in an enabled edit; any count above 20 checks "one
// screen" and shows 0 in a disabled edit.
void SettingsPage::ShowWheelLines(std::uint32_t lines) {
  ui::MDialog& w = host_.Window();
  const bool oneScreen = lines > kMaxWheelLines;  // also the one-screen value
  if (auto* radio = w.GetControl<ui::CRadioButton>(ids::kScrollOneScreen)) {
    radio->SetCheck(oneScreen);
  }
  if (auto* radio = w.GetControl<ui::CRadioButton>(ids::kScrollByLines)) {
    radio->SetCheck(!oneScreen);
  }
  if (auto* edit = w.GetControl<ui::MEdit>(ids::kScrollLinesEdit)) {
    edit->SetTitle(oneScreen ? "0" : FormatInt(lines));
    edit->SetEnabled(!oneScreen);
  }
}

int SettingsPage::OnPointerSpeed(int event) {
  auto* slider = host_.Window().GetControl<ui::MSlider>(ids::kPointerSpeedSlider);
  if (slider == nullptr) return 1;
  const int speed = slider->GetProgress() + 1;
  if (auto* label = host_.Window().GetControl<ui::MText>(ids::kPointerSpeedValue)) {
    label->SetTitle(FormatInt(speed));
  }
  // Dragging only moves the label; the desktop gets the speed where the slider is let go.
  if (event == ui::kEventClick && !pointer_.SetSpeed(speed)) LoadPointerSettings();
  return 1;
}

int SettingsPage::OnPointerPrecision() {
  auto* box = host_.Window().GetControl<ui::CCheckButton>(ids::kPointerPrecision);
  if (box != nullptr && !pointer_.SetPrecision(box->GetCheck())) LoadPointerSettings();
  return 1;
}

int SettingsPage::OnScrollMode() {
  auto* oneScreen = host_.Window().GetControl<ui::CRadioButton>(ids::kScrollOneScreen);
  // Switching to line scrolling always writes the default 3, not the count shown before.
  const std::uint32_t lines =
      oneScreen != nullptr && oneScreen->GetCheck() ? kWheelPageScroll : kLinesDefault;
  if (pointer_.SetWheelLines(lines)) {
    ShowWheelLines(lines);
  } else {
    // Never leave a mode shown that the desktop did not take.
    LoadPointerSettings();
  }
  return 1;
}

int SettingsPage::OnScrollLines(int event) {
  auto* edit = host_.Window().GetControl<ui::MEdit>(ids::kScrollLinesEdit);
  if (edit == nullptr) return 1;
  if (event != ui::kEventEditEnd && event != ui::kEventClick) return 1;
  const int typed = ParseDecimal(edit->GetTitle());
  // Clamped into 1..20: a typed 0 becomes 1 and 35 becomes 20. The field is rewritten only when
  // the number changed.
  const int lines = typed < 1 ? 1 : typed > kMaxWheelLines ? kMaxWheelLines : typed;
  if (lines != typed) edit->SetTitle(FormatInt(lines));
  // A finished edit is applied as well as a step of its arrows: a number typed and left in the
  // field would otherwise show a setting the desktop never got.
  if (!pointer_.SetWheelLines(static_cast<std::uint32_t>(lines))) LoadPointerSettings();
  return 1;
}

int SettingsPage::OnDoubleClickTime() {
  auto* slider = host_.Window().GetControl<ui::MSlider>(ids::kDoubleClickSlider);
  if (slider == nullptr) return 1;
  // The label changes only after the desktop took the time; a refused write re-reads the panel
  // instead.
  const int ms = DoubleClickTimeOfPosition(slider->GetProgress());
  if (!pointer_.SetDoubleClickTime(ms)) {
    LoadPointerSettings();
    return 1;
  }
  if (auto* label = host_.Window().GetControl<ui::MText>(ids::kDoubleClickValue)) {
    label->SetTitle(FormatInt(ms));
  }
  return 1;
}

void SettingsPage::RestorePointerDefaults() {
  // Posted, so the writes and the re-read run from the window's message handling on the UI thread,
  // like the desktop's notifications.
  host_.Window().PostMessage(kMsgRestorePointerDefaults, 0, 0);
}

void SettingsPage::RestorePointerDefaultsNow() {
  // Each setting only where it differs, so that an untouched desktop sees no write at all.
  if (pointer_.Has(PointerSetting::kSpeed) && pointer_.Speed().value_or(kSpeedDefault) !=
                                                  kSpeedDefault) {
    pointer_.SetSpeed(kSpeedDefault);
  }
  if (pointer_.Has(PointerSetting::kPrecision) && !pointer_.Precision().value_or(true)) {
    pointer_.SetPrecision(true);
  }
  if (pointer_.Has(PointerSetting::kWheelLines) &&
      pointer_.WheelLines().value_or(kLinesDefault) != kLinesDefault) {
    pointer_.SetWheelLines(kLinesDefault);
  }
  if (pointer_.Has(PointerSetting::kDoubleClick) &&
      pointer_.DoubleClickTime().value_or(kDoubleClickDefault) != kDoubleClickDefault) {
    pointer_.SetDoubleClickTime(kDoubleClickDefault);
  }
  // The panel shows what the desktop holds now, also where a write was refused.
  LoadPointerSettings();
}

// --- language -----------------------------------------------------------------------------------

int SettingsPage::OnLanguageSelected() {
  auto* combo = host_.Window().GetControl<ui::MComboBox>(ids::kLanguageCombo);
  if (combo == nullptr) return 0;
  // Puts the list back on the language in use, shows the notice and reports the choice as refused.
  auto refuse = [&](int textKey) {
    combo->SelectData(CurrentLanguageId());
    host_.ShowMessageBox(textKey, kLanguageCaptionKey, kBoxOk);
    return 0;
  };
  if (!host_.MouseOnline()) return refuse(kMouseOfflineKey);
  if (host_.ConnectionMode() == kModeBluetooth) return refuse(kBluetoothKey);
  const int language = static_cast<int>(combo->GetCurData());
  // Only English and Chinese are taken; any other entry is silently reverted.
  if (language != kLanguageEnglish && language != kLanguageChinese) {
    combo->SelectData(CurrentLanguageId());
    return 0;
  }
  // Order matters: the id in use is set and saved, the font name reset, and only then does the
  // host set every text again.
  SetCurrentLanguageId(language);
  WriteLanguageId(language);
  ui::Manager::SetFontName(kInterfaceFontName);
  host_.ApplyLanguage();
  return 1;
}

}  // namespace zq
