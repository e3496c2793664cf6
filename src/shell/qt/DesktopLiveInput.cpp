#include "shell/qt/DesktopLiveInput.h"

#include <QGuiApplication>

#include "platform/Log.h"
#include "shell/qt/FocusLiveInput.h"
#include "shell/qt/X11LiveInput.h"

namespace zq {

std::unique_ptr<LiveInput> MakeDesktopLiveInput() {
  // The platform Qt draws on decides, not whether an X server is reachable: under Wayland an X
  // server (Xwayland) sees only the input of X programs, never that of this window.
  if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
    return std::make_unique<X11LiveInput>();
  }
  Log(LogLevel::Info, "live input: only keys and clicks in the program's own windows (%s)",
      QGuiApplication::platformName().toStdString());
  return std::make_unique<FocusLiveInput>();
}

}  // namespace zq
