#include "shell/App.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "buttons/XTestKeystrokeSink.h"
#include "shell/qt/DesktopLiveInput.h"
#include "shell/qt/ImageStore.h"
#include "shell/qt/Theme.h"
#include "shell/qt/QtFileDialogs.h"
#include "platform/PointerSettings.h"
#include "device/ProgramBackend.h"
#include "device/HidDeviceManager.h"
#include "device/HotPlugMonitor.h"
#include "platform/Autostart.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SingleInstance.h"
#include "shell/DeviceMainDlg.h"
#include "shell/SimPanel.h"
#include "shell/cli/CommandLine.h"
#include "shell/cli/CommandLineMain.h"
#include "shell/cli/WindowTarget.h"
#include "shell/wiring/DeviceLink.h"
#include "shell/qt/QtModalHost.h"
#include "shell/qt/QtTrayIcon.h"
#include "sim/FirmwareButtons.h"
#include "store/ConfigStore.h"

namespace zq {
namespace {

// The main window's frame: a popup (drawn by the program itself), visible, clipping.
constexpr std::uint32_t kMainStyle = 0x96000000;

// Watches for the main window's first paint: it tells a benchmark (ZQ_FIRST_PAINT_MARKER=1
// prints a line) and the hooks that the program is on screen.
class FirstPaintWatcher : public QObject {
 public:
  FirstPaintWatcher(DeviceMainDlg& dialog, ui::QtModalHost& host, const AppHooks& hooks)
      : dialog_(dialog), host_(host), hooks_(hooks) {}
  // The window's own paint event or one of its controls': where an opaque control covers the
  // whole window, Qt paints only the control.
  bool InWindow(QObject* watched) const {
    QWidget* view = host_.ViewOf(dialog_);
    auto* widget = qobject_cast<QWidget*>(watched);
    return view != nullptr && widget != nullptr && (widget == view || view->isAncestorOf(widget));
  }

  // Runs once the main window is on screen: work the first frame does not need.
  std::function<void()> afterFirstPaint;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!done_ && event->type() == QEvent::Paint && InWindow(watched)) {
      done_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            const char* marker = std::getenv("ZQ_FIRST_PAINT_MARKER");
            if (marker != nullptr && std::string(marker) == "1") {
              std::printf("first-paint\n");
              std::fflush(stdout);
            }
            if (afterFirstPaint) afterFirstPaint();
            if (hooks_.onFirstPaint) hooks_.onFirstPaint(dialog_, host_);
          },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  DeviceMainDlg& dialog_;
  ui::QtModalHost& host_;
  const AppHooks& hooks_;
  bool done_ = false;
};

// The desktop's own mouse settings, the first of the known panels that is installed.
void OpenDesktopMouseSettings() {
  const std::pair<const char*, QStringList> panels[] = {
      {"gnome-control-center", {"mouse"}},
      {"systemsettings", {"kcm_mouse"}},
      {"xfce4-mouse-settings", {}},
      {"lxqt-config-input", {}},
  };
  for (const auto& [program, arguments] : panels) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
    if (!path.isEmpty() && QProcess::startDetached(path, arguments)) return;
  }
  Log(LogLevel::Info, "no desktop mouse settings panel is installed");
}

// The simulated mouse's panel goes beside the centred main window rather than under it, on
// whichever side the screen has room for; on a small screen the window manager decides.
void PlaceBesideMainWindow(QWidget& panel) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QSize size = panel.sizeHint().expandedTo(panel.size());
  const int mainLeft = area.x() + (area.width() - kMainWidth) / 2;
  const int mainTop = area.y() + std::max(0, (area.height() - kMainHeight) / 2);
  constexpr int kGap = 16;
  if (mainLeft - area.x() >= size.width() + kGap) {
    panel.move(mainLeft - size.width() - kGap, mainTop);
  } else if (area.right() - (mainLeft + kMainWidth) >= size.width() + kGap) {
    panel.move(mainLeft + kMainWidth + kGap, mainTop);
  }
}

}  // namespace

int RunApp(int argc, char** argv, const AppHooks& hooks) {
  // A command for scripts: the running window carries it out, or it runs headless.
  if (cli::IsCommandInvocation(argc, argv)) return cli::RunCommandLine(argc, argv);
  const StartOptions options = ParseStartOptions(argc, argv);
  SingleInstance instance;
  if (std::optional<int> code = HandOverToRunningInstance(instance, options)) return *code;

  InitLanguage();
  CreateFolderChain(GetDataFolder() + "db");

  QApplication app(argc, argv);
  // The font database (fontconfig's configuration and the installed fonts) is read the first
  // time a text is measured, early while the window builds. Read here on a thread of its own, it
  // overlaps the building instead of holding up the first frame; the database is thread-safe,
  // and a text measured before the reading ends waits for it rather than reading again.
  std::jthread fonts([] { QFontDatabase::families(); });
  QApplication::setApplicationName(QString::fromUtf8(kAppName));
  // The program's icon is decoded and scaled on a thread of its own meanwhile.
  const QString iconPath = QString::fromStdString(GetProgramFolder() + "logo/app_icon.png");
  std::future<std::vector<QImage>> iconSizes =
      std::async(std::launch::async, [iconPath] { return ui::ImageStore::DesktopIconSizes(iconPath); });
  ui::Manager::SetFontName(kInterfaceFontName);
  // Qt's own texts (tooltips, a line edit until it takes its control's font, Qt's file dialog
  // where the desktop offers none of its own) are in the interface font at its body size, like
  // everything else in the window. Resolving the desktop's generic default font instead had
  // fontconfig match and sort the installed fonts, Qt load a second font file and set up a face
  // at one more size: a fifth of the time to the window's first frame.
  QApplication::setFont(ui::theme::MakeFont(kInterfaceFontName, 14));
  ui::QtModalHost host(GetProgramFolder());
  ui::SetModalHost(&host);

  DeviceLink link = MakeDeviceLink(WantsSimulation(argc, argv), DefaultClock());
  if (std::string error; !AttachTrace(link, TracePath(argc, argv), error)) {
    std::fprintf(stderr, "cannot write the HID trace: %s\n", error.c_str());
    return 2;
  }
  SetProgramBackend(link.backend);
  // The simulated mouse's buttons do what its firmware does with the function each one holds.
  if (link.mouse) sim::InstallFirmwareButtons(*link.mouse);
  // Emoji texts the mouse asks for are typed into the focused window.
  XTestKeystrokeSink keystrokes;
  HidDeviceManager& manager = HidDeviceManager::Instance();
  Registry registry;
  Autostart autostart;
  HotPlugMonitor monitor;

  MainServices services{manager, ConfigStore::Instance(), registry, autostart, DefaultClock(),
                        GetProgramFolder(), GetDataFolder(), {}, {}, {}, {}, true, &keystrokes};
  services.deferDeviceStart = !options.hide;
  DeviceMainDlg* window = nullptr;
  std::unique_ptr<cli::WindowTarget> commands;
  services.onWindowReady = [&] {
    // Commands of the command line run on the listener's thread against the window's own store
    // and worker; the pages show their changes at once.
    commands = std::make_unique<cli::WindowTarget>(*window);
    instance.SetCommandHandler([&](const std::vector<std::string>& words) {
      return cli::HandleInstanceCommand(words, *commands);
    });
    // Requests of a second start arrive on the listener's thread: a raise needs the window's
    // view (UI thread, queued); a message goes through the window's own posted queue.
    instance.StartListening([&](const InstanceRequest& request) {
      if (request.kind == InstanceRequest::Kind::kMessage) {
        window->PostMessage(request.message, static_cast<std::uint64_t>(request.wparam),
                            request.lparam);
        return;
      }
      QMetaObject::invokeMethod(
          &app,
          [&] {
            Log(LogLevel::Info, "window raised by a second start");
            window->ShowWindow(1);
            if (QWidget* view = host.ViewOf(*window)) {
              view->showNormal();
              view->raise();
              view->activateWindow();
            }
          },
          Qt::QueuedConnection);
    });
  };
  services.endProcess = [&](int code) {
    // Every change is in the database already (each statement is committed as it is made)
    // and the kernel closes the HID nodes and drops the instance lock, so the process ends at
    // once; no destructor runs that a thread still finishing its work could race.
    if (commands) commands->Cancel();
    instance.StopListening();
    monitor.Stop();
    std::fflush(nullptr);
    std::_Exit(code);
  };
  services.openMouseSettings = OpenDesktopMouseSettings;
  ui::QtFileDialogs fileDialogs;
  services.fileDialogs = &fileDialogs;
  const std::unique_ptr<PointerSettings> pointerSettings = MakeDesktopPointerSettings();
  services.pointerSettings = pointerSettings.get();
  // Keys and mouse buttons for the macro recorder and the key fields.
  const std::unique_ptr<LiveInput> liveInput = MakeDesktopLiveInput();
  services.liveInput = liveInput.get();
  // The program's icon goes to the windows (and the tray) once it is ready: a window shown at
  // start takes it after its first frame rather than waiting for it, a hidden one at once, for
  // the tray icon it is shown by.
  auto takeIcon = [&iconSizes] {
    if (iconSizes.valid()) QApplication::setWindowIcon(ui::ImageStore::IconOf(iconSizes.get()));
  };
  if (options.hide) takeIcon();
  // The battery in the notification area, and the way back to a window started hidden.
  ui::QtTrayIcon tray;
  services.tray = &tray;

  DeviceMainDlg dialog(std::move(services));
  window = &dialog;

  // Hot-plug events come on the thread that noticed them (the monitor's, or the panel's for
  // the simulated mouse); the window takes them through its posted-message queue.
  if (link.simulated) {
    link.mouse->SetEventListener([&dialog](const DeviceEvent& event) {
      dialog.PostDeviceEvent(event);
    });
  } else if (monitor.Open()) {
    monitor.Start([&dialog](const DeviceEvent& event) { dialog.PostDeviceEvent(event); });
  } else {
    Log(LogLevel::Warning, "no udev monitor: plugging the mouse in or out goes unnoticed");
  }

  FirstPaintWatcher watcher(dialog, host, hooks);
  app.installEventFilter(&watcher);

  // The worker's initial read, the tray icon and the simulated mouse's panel follow the main
  // window's first frame, so that the window is on screen first; should no frame be painted
  // (a display that never exposes the window), the device side starts a second later anyway.
  std::unique_ptr<SimPanel> panel;
  if (!options.hide) {
    watcher.afterFirstPaint = [&] {
      takeIcon();
      dialog.StartDeviceSide();
      if (!link.simulated) return;
      panel = std::make_unique<SimPanel>(link.mouse, [&dialog] { return dialog.CurrentProfile(); });
      PlaceBesideMainWindow(*panel);
      panel->show();
    };
    QTimer::singleShot(1000, &watcher, [&dialog, &takeIcon] {
      takeIcon();
      dialog.StartDeviceSide();
    });
  }

  dialog.Create(nullptr, kAppName, kMainStyle, 0, {0, 0, kMainWidth, kMainHeight});
  dialog.CenterWindow();
  dialog.ShowModal(options.hide ? 0 : 1);

  // The desktop closed the window (an orderly Shutdown has stopped the worker).
  app.removeEventFilter(&watcher);
  panel.reset();
  if (link.mouse) link.mouse->SetEventListener({});
  monitor.Stop();
  if (commands) commands->Cancel();
  instance.StopListening();
  ui::SetModalHost(nullptr);
  return 0;
}

}  // namespace zq
