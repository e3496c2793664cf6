// The yardstick of the start-up benchmark: the least a Qt Widgets program can do to put a window
// of the main window's size on screen. It is frameless like the main window, paints nothing of
// its own, and says "first-paint" once its first frame is painted, exactly as the program does
// with ZQ_FIRST_PAINT_MARKER=1. Then it idles until killed.

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <cstdio>

namespace {

class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget& window) : window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!done_ && event->type() == QEvent::Paint && watched == &window_) {
      done_ = true;
      // After the paint event has been handled, as the program reports it.
      QMetaObject::invokeMethod(
          this,
          [] {
            std::printf("first-paint\n");
            std::fflush(stdout);
          },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget& window_;
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window(nullptr, Qt::FramelessWindowHint);
  window.resize(ZQ_MAIN_WIDTH, ZQ_MAIN_HEIGHT);
  FirstPaint watcher(window);
  app.installEventFilter(&watcher);
  window.show();
  return app.exec();
}
