/*
 * Puts the program's icon in the notification area through a QSystemTrayIcon that is made on the
 * first Add and kept; Remove only hides it. Each activation is turned into one of the tray
 * mouse-message codes and passed to the stored handler. A status update is queued to this object's
 * thread, where Apply draws the icon at several sizes with Draw and sets the tooltip.
 */
#include "shell/qt/QtTrayIcon.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QGuiApplication>
#include <QSystemTrayIcon>

#include <algorithm>

#include "platform/Log.h"
#include "shell/qt/Theme.h"

namespace zq::ui {

QtTrayIcon::QtTrayIcon() = default;

QtTrayIcon::~QtTrayIcon() = default;

bool QtTrayIcon::Available() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool QtTrayIcon::Add(ClickHandler onClick) {
  // The handler is replaced on every Add, even when the icon already exists; the lambda reads
  // onClick_ at click time, so no new connection is needed.
  onClick_ = std::move(onClick);
  if (!icon_) {
    icon_ = std::make_unique<QSystemTrayIcon>(QGuiApplication::windowIcon());
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, this,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                       int message = 0;
                       switch (reason) {
                         case QSystemTrayIcon::Trigger: message = kTrayLeftButtonDown; break;
                         case QSystemTrayIcon::DoubleClick: message = kTrayLeftDoubleClick; break;
                         case QSystemTrayIcon::Context: message = kTrayRightButtonUp; break;
                         // Any other reason, such as a middle click, reaches no handler.
                         default: return;
                       }
                       Log(LogLevel::Debug, "notification-area icon: mouse message %d", message);
                       if (onClick_) onClick_(message);
                     });
  }
  icon_->show();
  // Whether the icon is visible once shown, which is false where the desktop has no tray.
  return icon_->isVisible();
}

void QtTrayIcon::SetStatus(const TrayStatus& status) {
  // The worker reports the battery; the icon belongs to the UI thread.
  QMetaObject::invokeMethod(this, [this, status] { Apply(status); }, Qt::QueuedConnection);
}

void QtTrayIcon::Apply(const TrayStatus& status) {
  // A status that arrives before the first Add is dropped.
  if (!icon_) return;
  QIcon icon;
  // One pixmap per usual tray size, so the desktop can pick one drawn at its size instead of
  // scaling a single one.
  for (int size : {16, 22, 24, 32, 48, 64}) {
    icon.addPixmap(QPixmap::fromImage(Draw(QGuiApplication::windowIcon(), status, size)));
  }
  icon_->setIcon(icon);
  icon_->setToolTip(QString::fromStdString(status.tooltip));
}

void QtTrayIcon::Remove() {
  if (icon_) icon_->hide();
}

std::pair<int, int> QtTrayIcon::PointerPosition() const {
  const QPoint at = QCursor::pos();
  return {at.x(), at.y()};
}

QImage QtTrayIcon::Draw(const QIcon& programIcon, const TrayStatus& status, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  programIcon.paint(&p, QRect(0, 0, size, size));
  // A negative level means there is no reading, so only the program's icon is shown.
  if (status.batteryLevel < 0) return image;

  // The gauge spans the lower third, wide enough to read at 16 pixels.
  const qreal unit = size / 16.0;
  // At size 32 the unit is 2: the body spans x 1 to 28 and y 20 to 31, and the cap reaches x 31.
  const QRectF body(0.5 * unit, 10.0 * unit, 13.5 * unit, 5.5 * unit);
  const QRectF cap(body.right(), body.top() + 1.5 * unit, 1.5 * unit, 2.5 * unit);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x0B, 0x12, 0x20, 235));
  // The dark fill goes first, and the outline is drawn over it with a pen at least one pixel wide.
  p.drawRoundedRect(body, unit, unit);
  p.setBrush(theme::kText);
  p.drawRect(cap);
  p.setPen(QPen(theme::kText, std::max(1.0, 0.8 * unit)));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(body, unit, unit);
  const int level = std::clamp(status.batteryLevel, 0, 100);
  const QRectF inner = body.adjusted(1.5 * unit, 1.5 * unit, -1.5 * unit, -1.5 * unit);
  // The fill grows with the level: at size 32 the inner width is 21, so a level of 50 fills 10.5
  // pixels.
  const QRectF fill(inner.left(), inner.top(), inner.width() * level / 100.0, inner.height());
  p.setPen(Qt::NoPen);
  // At 15 or below the fill is red.
  p.setBrush(level <= 15 ? QColor(0xE0, 0x5A, 0x5A) : theme::kAccent);
  p.drawRect(fill);
  if (status.charging) {
    const QPointF c = body.center();
    // The six-point bolt is centred on the body and drawn over the fill, with a dark outline so it
    // stands out from it.
    QPainterPath bolt;
    bolt.moveTo(c.x() + 0.6 * unit, c.y() - 3.2 * unit);
    bolt.lineTo(c.x() - 1.6 * unit, c.y() + 0.4 * unit);
    bolt.lineTo(c.x() - 0.1 * unit, c.y() + 0.4 * unit);
    bolt.lineTo(c.x() - 0.6 * unit, c.y() + 3.2 * unit);
    bolt.lineTo(c.x() + 1.6 * unit, c.y() - 0.4 * unit);
    bolt.lineTo(c.x() + 0.1 * unit, c.y() - 0.4 * unit);
    bolt.closeSubpath();
    p.setPen(QPen(QColor(0x0B, 0x12, 0x20), std::max(0.8, 0.5 * unit)));
    p.setBrush(QColor(0xFF, 0xD6, 0x4A));
    p.drawPath(bolt);
  }
  return image;
}

}  // namespace zq::ui
