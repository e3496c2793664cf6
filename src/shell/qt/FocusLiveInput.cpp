#include "shell/qt/FocusLiveInput.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>

#include <utility>

namespace zq {
namespace {

// Native scan codes of key events are X key codes on X11 and under Wayland (the Linux code
// plus 8), and the native modifiers are XKB's, where Num Lock is Mod2.
constexpr quint32 kXKeycodeOffset = 8;
constexpr quint32 kNumLockModifier = 0x10;

int XButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::MiddleButton: return 2;
    case Qt::RightButton: return 3;
    case Qt::BackButton: return 8;
    case Qt::ForwardButton: return 9;
    default: return 0;
  }
}

}  // namespace

class FocusLiveInput::Filter final : public QObject {
 public:
  explicit Filter(FocusLiveInput& owner) : owner_(owner) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // An input event reaches the window first and then travels through its widgets; the
    // window's delivery is the one that counts, so each event is seen once.
    if (!watched->isWindowType()) return false;
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // A held key may repeat as release and press pairs; the key is released only once,
        // for real, and the repeated presses are told apart by the held keys.
        if (key->isAutoRepeat() && event->type() == QEvent::KeyRelease) break;
        if (key->nativeScanCode() < kXKeycodeOffset) break;
        const int code = static_cast<int>(key->nativeScanCode() - kXKeycodeOffset);
        const bool numLock = (key->nativeModifiers() & kNumLockModifier) != 0;
        owner_.Deliver(
            owner_.reader_.DecodeKey(code, event->type() == QEvent::KeyRelease, numLock));
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        owner_.Deliver(RawInputReader::DecodeButton(
            XButtonOf(mouse->button()), event->type() == QEvent::MouseButtonRelease));
        break;
      }
      default:
        break;
    }
    return false;  // the program's windows still get every event
  }

 private:
  FocusLiveInput& owner_;
};

FocusLiveInput::FocusLiveInput() : filter_(std::make_unique<Filter>(*this)) {}

FocusLiveInput::~FocusLiveInput() { EndCapture(); }

bool FocusLiveInput::BeginCapture(Handler handler) {
  reader_.Reset();
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) {
    handler_ = nullptr;
    return false;
  }
  if (!handler_) app->installEventFilter(filter_.get());
  handler_ = std::move(handler);
  return true;
}

void FocusLiveInput::EndCapture() {
  if (!handler_) return;
  handler_ = nullptr;
  reader_.Reset();
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(filter_.get());
}

ScreenPoint FocusLiveInput::PointerPosition() const {
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

void FocusLiveInput::Deliver(const InputEvent& event) {
  if (!handler_) return;
  Handler handler = handler_;  // the handler may end the capture
  handler(event);
}

}  // namespace zq
