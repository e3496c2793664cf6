#pragma once
// What a page of the main window is, and what it may ask of the window.
//
// The main window owns its pages and only routes: every control event goes to the pages in turn
// until one claims it, window messages likewise, and the window's reload, language and activation
// hooks are handed on to every page. A page keeps its own logic and state and reaches the window
// only through PageHost, so that a page can be built and tested on a bare dialog with a fake host.

#include <cstdint>
#include <optional>

namespace zq {

class ConfigStore;
namespace ui {
class MDialog;
}

class PageHost {
 public:
  // The dialog that owns the page's controls.
  virtual ui::MDialog& Window() = 0;
  virtual ConfigStore& Store() = 0;
  // The profile (1 to 5) the pages show and the mouse is sent.
  virtual int CurrentProfile() const = 0;
  // 0 cable, 1 receiver, 2 Bluetooth LE, 3 second receiver mode, -1 no mouse.
  virtual int ConnectionMode() const = 0;
  // Whether the mouse answers (behind a receiver it may be switched off).
  virtual bool MouseOnline() const = 0;
  // Hands a task code to the device worker; returns at once.
  virtual void QueueTask(int code) = 0;
  // Queues a task and shows the busy indicator until the worker is done with it.
  virtual void RunTaskWithWaitDialog(int code) = 0;
  // The modal message box by language keys; returns 2 when the user declined.
  virtual int ShowMessageBox(int textKey, int captionKey, int kind) = 0;
  // Shows every page's stored state again (after a change that touches several pages).
  virtual void ReloadPages() = 0;
  // Item id of the selected tab (1 home, 2 buttons, 3 performance, 4 macros, 6 settings).
  virtual int CurrentTabItemId() const = 0;
  // Sets every text of the window again in the current interface language.
  virtual void ApplyLanguage() {}

 protected:
  ~PageHost() = default;
};

class Page {
 public:
  virtual ~Page() = default;

  // A control event of the window. Returns the handler's result when the control is this
  // page's, std::nullopt when it is not (the window then asks the next page).
  virtual std::optional<int> OnControl(int id, int event, std::int64_t value,
                                       std::int64_t extra) = 0;

  // A window message; std::nullopt when the page has nothing to do with it.
  virtual std::optional<std::int64_t> OnWindowMessage(std::uint32_t /*message*/,
                                                      std::uint64_t /*wParam*/,
                                                      std::int64_t /*lParam*/) {
    return std::nullopt;
  }

  // Shows the store's state for the current profile again: after a device read, a profile
  // switch, a restore. May run on the device worker's thread, so it only reads the store and
  // changes controls (which take changes from any thread).
  virtual void Reload() {}

  // The interface language changed: texts the window's layout does not set itself.
  virtual void ApplyLanguage() {}

  // The window became active (true) or inactive (false).
  virtual void OnActivate(bool /*active*/) {}
};

}  // namespace zq
