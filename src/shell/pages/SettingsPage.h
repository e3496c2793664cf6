#pragma once
// The settings tab's system part: the desktop's pointer settings (speed, acceleration, wheel
// scrolling, double-click time) and the interface language.
//
// The pointer settings belong to the desktop, which stays the only source of truth: the panel
// holds no state of its own, re-reads the desktop when the window is activated on this tab and
// when the desktop reports a change, and applies every change at once. A setting the desktop
// does not keep is shown disabled with a tooltip that says why.

#include <atomic>
#include <cstdint>
#include <optional>

#include "shell/pages/Page.h"

namespace zq {

class PointerSettings;

// Double-click slider positions 0..10 and their times, 900 down to 200 ms in steps of 70.
int DoubleClickTimeOfPosition(int position);
// The position of a time in that table; a time not in it gives position 0.
int DoubleClickPositionOfTime(int ms);

class SettingsPage final : public Page {
 public:
  // Window message that carries a desktop change notification (from any thread) to the page.
  static constexpr std::uint32_t kMsgPointerSettingsChanged = 2031;
  // Window message that runs the restore of the pointer defaults on the UI thread.
  static constexpr std::uint32_t kMsgRestorePointerDefaults = 2032;

  SettingsPage(PageHost& host, PointerSettings& pointer);
  ~SettingsPage() override;

  std::optional<int> OnControl(int id, int event, std::int64_t value,
                               std::int64_t extra) override;
  std::optional<std::int64_t> OnWindowMessage(std::uint32_t message, std::uint64_t wParam,
                                              std::int64_t lParam) override;
  void OnActivate(bool active) override;

  // Reads the desktop's four settings into the panel, and enables what the desktop has.
  void LoadPointerSettings();
  // Puts speed 10, acceleration on, 3 lines per notch and 550 ms back, each only where the
  // desktop's value differs. Any thread: the work is handed to the UI thread, where the
  // desktop's settings are used.
  void RestorePointerDefaults();
  // The restore itself, on the UI thread.
  void RestorePointerDefaultsNow();

  // The language combo: refused while the mouse is offline or on Bluetooth; otherwise the new
  // language is stored and put into effect at once. Returns 1 when the language changed.
  int OnLanguageSelected();

 private:
  int OnPointerSpeed(int event);
  int OnPointerPrecision();
  int OnScrollMode();
  int OnScrollLines(int event);
  int OnDoubleClickTime();
  void ShowWheelLines(std::uint32_t lines);

  PageHost& host_;
  PointerSettings& pointer_;
};

}  // namespace zq
