#include "shell/TrayPresenter.h"

#include <algorithm>

#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "shell/toolkit/MDialog.h"
#include "shell/toolkit/MenuWnd.h"

namespace zq {

TrayStatus MakeTrayStatus(int statusTextKey, int level, int state) {
  TrayStatus status;
  // Appended piece by piece: GCC 12 warns falsely about a literal + string temporary.
  std::string& tip = status.tooltip;
  tip = kAppName;
  if (statusTextKey != 0) {
    tip += '\n';
    tip += LoadLanText(kLanSection, statusTextKey);
  }
  // The header shows level 0 with state 2 while it knows nothing; only a reading (state 0 or
  // 1) is a level worth showing.
  if (state == 0 || state == 1) {
    status.batteryLevel = std::clamp(level, 0, 100);
    status.charging = state == 1;
    tip += '\n';
    tip += LoadLanText(kLanSection, kTextBattery);
    tip += ' ';
    tip += std::to_string(status.batteryLevel);
    tip += '%';
    if (status.charging) {
      tip += " (";
      tip += LoadLanText(kLanSection, kTextCharging);
      tip += ')';
    }
  }
  return status;
}

TrayPresenter::TrayPresenter(ui::MDialog& window, TrayIcon* icon) : window_(window), icon_(icon) {}

bool TrayPresenter::Add() {
  if (icon_ == nullptr || shown_.load()) return shown_.load();
  if (!icon_->Available()) {
    Log(LogLevel::Info,
        "the desktop has no notification area: a window started hidden is shown by starting "
        "the program again");
    return false;
  }
  // Clicks come as the window's own message, so they are handled in order with everything
  // else the window is told.
  if (!icon_->Add([this](int mouseMessage) {
        window_.PostMessage(kMsgTrayNotify, 0, mouseMessage);
      })) {
    return false;
  }
  shown_.store(true);
  Refresh();
  return true;
}

void TrayPresenter::Remove() {
  if (icon_ == nullptr || !shown_.exchange(false)) return;
  icon_->Remove();
}

std::int64_t TrayPresenter::OnTrayNotify(std::int64_t mouseMessage) {
  switch (mouseMessage) {
    case kTrayLeftButtonDown:
    case kTrayLeftDoubleClick:
      window_.BringToTop();
      return 0;
    case kTrayRightButtonUp: {
      if (icon_ == nullptr) return 0;
      // The menu opens at the pointer; the toolkit places a menu in its owner's coordinates.
      const auto [x, y] = icon_->PointerPosition();
      const ui::Rect frame = window_.GetWindowRect();
      ui::MenuWnd menu;
      // Message 0: the choice is taken from TrackPopup and sent on as the exit command, the way
      // the desktop's menus send a command (its id in wParam).
      menu.Create(&window_, {x - frame.left, y - frame.top}, 0, 120);
      menu.AddMenu(LoadLanText(kLanSection, kTextTrayExit), static_cast<int>(kCommandExit));
      if (menu.TrackPopup() == static_cast<int>(kCommandExit)) {
        window_.OnWindowMessage(kMsgCommand, kCommandExit, 0);
      }
      return 0;
    }
    default:
      return 0;
  }
}

void TrayPresenter::SetConnection(int statusTextKey) {
  {
    std::lock_guard lock(mu_);
    statusKey_ = statusTextKey;
  }
  Refresh();
}

void TrayPresenter::SetBattery(int level, int state) {
  {
    std::lock_guard lock(mu_);
    level_ = level;
    state_ = state;
  }
  Refresh();
}

void TrayPresenter::Refresh() {
  if (icon_ == nullptr || !shown_.load()) return;
  // Held while the icon takes the status, so that the worker's battery and the UI thread's
  // connection reach it in the order they were set.
  std::lock_guard lock(mu_);
  icon_->SetStatus(MakeTrayStatus(statusKey_, level_, state_));
}

}  // namespace zq
