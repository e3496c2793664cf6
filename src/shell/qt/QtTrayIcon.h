#pragma once
// The notification-area icon through QSystemTrayIcon: the program's icon with a small battery
// gauge, the tooltip the window composes, and clicks reported with the mouse messages the
// window's handler takes. Lives on the UI thread; SetStatus may be called from any thread.

#include <QIcon>
#include <QImage>
#include <QObject>

#include <memory>

#include "platform/TrayIcon.h"

class QSystemTrayIcon;

namespace zq::ui {

class QtTrayIcon final : public QObject, public TrayIcon {
 public:
  // The icon shows the application's window icon as it is when the icon is added (and when the
  // status changes), so it may be set after this is made.
  QtTrayIcon();
  ~QtTrayIcon() override;

  bool Available() const override;
  bool Add(ClickHandler onClick) override;
  void SetStatus(const TrayStatus& status) override;
  void Remove() override;
  std::pair<int, int> PointerPosition() const override;

  // The picture for a status at a size: the program's icon, and over its lower part a battery
  // gauge filled to the level (red when low) with a bolt while charging; no gauge without a
  // reading.
  static QImage Draw(const QIcon& programIcon, const TrayStatus& status, int size);

 private:
  void Apply(const TrayStatus& status);

  std::unique_ptr<QSystemTrayIcon> icon_;
  ClickHandler onClick_;
};

}  // namespace zq::ui
