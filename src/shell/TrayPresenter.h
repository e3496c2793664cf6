#pragma once
// The main window's icon in the notification area: what it shows (the connection and the
// mouse's battery, from the same values as the window's header) and what a click on it does
// (left click or double click: the window comes to the front; right click: a menu whose one
// item ends the program). The icon is the way to a window started hidden; on a desktop without
// a notification area there is no icon, and a second start brings the window instead.
//
// No Qt: the window's toolkit model and a TrayIcon implementation, so tests run headless.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/TrayIcon.h"
#include "shell/DeviceMainDef.h"

namespace zq {
namespace ui {
class MDialog;
}

// Language keys of the menu's exit item and of the battery.
inline constexpr int kTextTrayExit = 12;
inline constexpr int kTextBattery = 900;
inline constexpr int kTextCharging = 901;

// The tooltip and the battery picture for a connection status text and a battery reading
// (level and the mouse's state byte, 1 = charging; any other state but 0 is no reading).
TrayStatus MakeTrayStatus(int statusTextKey, int level, int state);

class TrayPresenter {
 public:
  // `icon` may be null: no notification area is used.
  TrayPresenter(ui::MDialog& window, TrayIcon* icon);

  // Shows the icon when the desktop has a notification area; true when it is shown.
  bool Add();
  // Takes the icon away (before the program ends).
  void Remove();
  bool Shown() const { return shown_.load(); }

  // Handler of the click message.
  std::int64_t OnTrayNotify(std::int64_t mouseMessage);

  // Any thread: what the window's header shows changed.
  void SetConnection(int statusTextKey);
  void SetBattery(int level, int state);
  // The texts again, in the language now chosen.
  void Refresh();

 private:
  ui::MDialog& window_;
  TrayIcon* icon_;
  std::atomic<bool> shown_{false};
  std::mutex mu_;
  int statusKey_ = 0;
  int level_ = 0;
  int state_ = 2;
};

}  // namespace zq
