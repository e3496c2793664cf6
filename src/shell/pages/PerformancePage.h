#pragma once
// The DPI and performance tab, with the two related controls of other tabs (the debounce edit of
// the buttons tab and the left-button lock switch of the settings tab), shown from the store.
//
// Loading only changes controls and reads the store, so the device worker may run it while it
// reloads the pages; it takes no lock of its own.

#include <atomic>
#include <cstdint>
#include <optional>

#include "shell/layout/ControlIds.h"
#include "shell/pages/Page.h"
#include "shell/toolkit/MDialog.h"

namespace zq {

class ConfigStore;

// What the window keeps after a load: the DPI level control the slider and the DPI handlers act
// on (101..106), and whether the left button is locked (1) or free (0).
struct PerformancePageState {
  int dpiLevelControlId = ids::kDpiLevel1;
  int leftButtonLock = 1;
};

// The report-rate button of a stored rate code: 1, 2, 3 are 125, 250, 500 Hz; anything else
// is 1000 Hz.
int ReportRateButtonOf(int code);

// Shows the profile's stored configuration. `connectionMode` is the mouse's connection mode
// (0 cable, 1 receiver, 2 Bluetooth LE, 3 second receiver mode, -1 none): over a cable the mouse
// always reports at 1000 Hz, so only that rate is offered.
//
// Every stored number reads through the plain decimal conversion, so a missing or malformed
// value reads as 0 and shows as such. A DPI level outside 0..5 selects the first level.
PerformancePageState LoadPerformancePage(ui::MDialog& dlg, ConfigStore& store, int profile,
                                         int connectionMode);

// The reload of both tabs after a device read, a profile change or a language change, in the
// order that leaves the left button's list usable exactly when the lock is off: the lists are
// refilled (which disables it), the assignments shown, then the performance tab loaded.
PerformancePageState ReloadButtonAndPerformancePages(ui::MDialog& dlg, ConfigStore& store,
                                                     int profile, int connectionMode);

// The performance tab as a page of the main window. Every change the user makes is written to
// the store at once, under the current profile; nothing here talks to the mouse: the stored
// values reach it on apply, restore or factory reset, and the lighting mode by its own task.
//
// Handlers run on the UI thread. Reload and the Show* operations of the device side may run on
// the device worker's thread, so the page's own state is atomic.
class PerformancePage final : public Page {
 public:
  explicit PerformancePage(PageHost& host);

  std::optional<int> OnControl(int id, int event, std::int64_t value,
                               std::int64_t extra) override;
  // Shows the current profile's stored values (after a device read, a profile switch, a
  // restore, a language change).
  void Reload() override;

  // --- what the mouse reports (worker thread) ---
  // Checks DPI level control `controlId` (101..106), makes it the current one and puts its
  // value on the slider.
  void ShowCurrentDpiLevel(int controlId);
  // Checks the report-rate button of a rate code: 1 125 Hz, 2 250 Hz, 3 500 Hz, else 1000 Hz.
  void CheckReportRateButton(int rateCode);
  // The mouse changed its lighting itself: the list shows it, but the mode the window sends
  // with its lighting task stays the one last chosen in the list.
  void ShowLightingMode(int mode);
  // After a restore or a factory reset: the list shows its first entry; nothing is stored.
  void SelectFirstLightingMode();

  // The lighting mode last chosen in the list; 3 until the first choice.
  int CurrentLightingMode() const { return lightingMode_.load(); }
  // The DPI level control (101..106) the slider and the add and subtract buttons act on.
  int CurrentDpiLevelControl() const { return dpiLevelControlId_.load(); }
  // 1 while the left button is locked.
  int LeftButtonLock() const { return leftButtonLock_.load(); }

  // --- the handlers; each returns 1 when the change was taken, 0 when it was refused ---
  int OnDpiLevel(int id, int event);
  int OnDpiSlider(int event);
  int OnDpiStep(int id);
  int OnResetDpi();
  int OnResetReportRate();
  int OnReportRate(int id);
  int OnDebounce(int event);
  int OnLiftOff();
  int OnSensorOptions();
  int OnScroll();
  int OnGameMode();
  int OnSleepTime();
  int OnLeftButtonLock();
  int OnLightingMode();

 private:
  ui::MDialog& Dlg() { return host_.Window(); }
  void Store(const std::string& key, int value);
  bool IsChecked(int id);
  // Puts `dpi` on the slider (one position per 100 DPI).
  void ShowOnSlider(int dpi);
  void MakeCurrentLevel(int controlId);
  // The switch and the left button's list show lock state `locked`.
  void ShowLeftButtonLock(bool locked);

  PageHost& host_;
  std::atomic<int> dpiLevelControlId_{ids::kDpiLevel1};
  std::atomic<int> leftButtonLock_{1};
  std::atomic<int> lightingMode_{3};
};

}  // namespace zq
