// The notification-area icon's picture: the battery gauge a user reads at a glance.

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QPainter>

#include "platform/Paths.h"
#include "shell/qt/QtTrayIcon.h"

namespace zq {
namespace {

// Builds the one QApplication the tests share, on first call only: `argc`, `argv` and the pointer
// are function-local statics, so later calls return the same object. The application is never
// deleted, so it outlives every test.
QApplication& App() {
  static int argc = 1;
  static char name[] = "tray_tests";
  static char* argv[] = {name, nullptr};
  // The platform plugin is picked when QApplication is constructed, so this must run first; it
  // selects offscreen only when the caller set no platform, which lets the tests draw without a
  // display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// The colour tests use loose bounds so that antialiased blending at a sample point still matches.
bool Reddish(QRgb c) { return qRed(c) > 180 && qGreen(c) < 120 && qBlue(c) < 120; }
bool Cyan(QRgb c) { return qRed(c) < 90 && qGreen(c) > 160 && qBlue(c) > 170; }
bool Yellow(QRgb c) { return qRed(c) > 200 && qGreen(c) > 170 && qBlue(c) < 120; }

TEST(TrayIconPicture, TheGaugeShowsLevelLowBatteryAndCharging) {
  App();
  const QIcon program(QString::fromStdString(GetProgramFolder() + "logo/app_icon.png"));
  ASSERT_FALSE(program.isNull());
  const int size = 32;
  // The gauge is laid out on a 16-unit grid. At size 32 a unit is 2, so left is (5, 25), right is
  // (24, 25) and centre is (14, 25), since int() truncates 25.5 to 25.
  const qreal unit = size / 16.0;
  // Sample points inside the gauge: near its left end, near its right end, and its centre.
  const QPoint left(int(2.5 * unit), int(12.75 * unit));
  const QPoint right(int(12 * unit), int(12.75 * unit));
  const QPoint centre(int(7.25 * unit), int(12.75 * unit));

  // Without a reading the picture is the program's icon alone.
  const QImage plain = ui::QtTrayIcon::Draw(program, TrayStatus{"", -1, false}, size);
  // Repeats the drawing step alone: same premultiplied format, transparent fill and antialiasing.
  // QImage equality compares format and every pixel, so any overlay drawn for level -1 fails the
  // test.
  QImage expected(size, size, QImage::Format_ARGB32_Premultiplied);
  expected.fill(Qt::transparent);
  {
    QPainter p(&expected);
    p.setRenderHint(QPainter::Antialiasing);
    program.paint(&p, QRect(0, 0, size, size));
  }
  EXPECT_EQ(plain, expected);

  const QImage full = ui::QtTrayIcon::Draw(program, TrayStatus{"", 100, false}, size);
  EXPECT_TRUE(Cyan(full.pixel(left)));
  EXPECT_TRUE(Cyan(full.pixel(right)));

  const QImage half = ui::QtTrayIcon::Draw(program, TrayStatus{"", 50, false}, size);
  EXPECT_TRUE(Cyan(half.pixel(left)));
  EXPECT_FALSE(Cyan(half.pixel(right)));

  // At 10% the fill turns reddish and still covers only the left end.
  const QImage low = ui::QtTrayIcon::Draw(program, TrayStatus{"", 10, false}, size);
  EXPECT_TRUE(Reddish(low.pixel(left)));
  EXPECT_FALSE(Reddish(low.pixel(right)));

  const QImage charging = ui::QtTrayIcon::Draw(program, TrayStatus{"", 50, true}, size);
  EXPECT_TRUE(Yellow(charging.pixel(centre)));
  // Compares against the same 50% picture without charging, so the yellow at the centre comes from
  // the charging flag alone.
  EXPECT_FALSE(Yellow(half.pixel(centre)));
}

}  // namespace
}  // namespace zq
