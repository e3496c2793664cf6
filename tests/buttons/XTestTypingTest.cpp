// Typing through XTest into a real X window on a private Xvfb server (never
// the user's own display), and the quiet failure without a display.

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "buttons/XTestKeystrokeSink.h"
#include "platform/Log.h"
#include "platform/PrivateXServer.h"
#include "platform/TempDir.h"
#include "platform/Text.h"

namespace zq {
namespace {

using test::HaveXvfb;
using test::PrivateXServer;

// A plain window that takes the focus and collects the characters of its
// key presses. Each key is translated as soon as it arrives, from the
// server's mapping of that moment.
class KeyCollector {
 public:
  // Opens a connection of its own, maps a window and waits up to ten seconds for its MapNotify. If
  // the display cannot be opened or the window never maps, the constructor returns early and no
  // reader thread starts; connected() and ready() tell these two cases apart.
  explicit KeyCollector(const std::string& display_name) {
    display_ = XOpenDisplay(display_name.c_str());
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 100, 0, 0, 0);
    XSelectInput(display_, window_, KeyPressMask | StructureNotifyMask);
    XMapWindow(display_, window_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!mapped_ && std::chrono::steady_clock::now() < deadline) {
      // XNextEvent would block with nothing queued and miss the deadline, so the queue is polled
      // with short sleeps instead.
      if (!XPending(display_)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type == MapNotify) mapped_ = true;
    }
    if (!mapped_) return;
    // XTest key events go to the focused window, so the focus is moved here; XSync makes the
    // server act on it before the constructor returns and typing begins.
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
    // The thread is started only after mapping succeeded, and it shares display_ with this object;
    // the test calls XInitThreads before any connection is opened.
    thread_ = std::thread([this] { Run(); });
  }
  // stop_ is set and the thread joined before the display is closed, so Run never uses a closed
  // connection; joinable() covers the case where Finish already joined.
  ~KeyCollector() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(display_);
  }
  bool ready() const { return mapped_; }
  bool connected() const { return display_ != nullptr; }
  // Waits until the window has seen everything sent so far.
  std::string Finish() {
    // The pause gives the last key events time to reach the queue; Run looks at stop_ only when
    // nothing is pending, so every event already queued is read before the thread ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }

 private:
  void Run() {
    while (true) {
      if (!XPending(display_)) {
        if (stop_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      XEvent e;
      XNextEvent(display_, &e);
      // After a MappingNotify, Xlib's cached keyboard mapping is refreshed, because a keycode may
      // have been given a new symbol since the last press.
      if (e.type == MappingNotify) XRefreshKeyboardMapping(&e.xmapping);
      if (e.type != KeyPress) continue;
      int per = 0;
      // Asks the server for this one keycode's symbols at the moment of the press and takes the
      // first column, so a keycode the sink reassigns between characters still gives the right
      // one.
      KeySym* syms = XGetKeyboardMapping(display_, static_cast<KeyCode>(e.xkey.keycode), 1, &per);
      const KeySym sym = syms && per > 0 ? syms[0] : NoSymbol;
      if (syms) XFree(syms);
      char32_t cp = 0;
      // Keysyms 0x01000000 to 0x0110FFFF carry a Unicode code point in their low 24 bits, so
      // 0x010020AC gives U+20AC. Latin-1 keysyms equal their code point, so '[' (0x5B) gives
      // U+005B. Any other keysym leaves cp at 0 and is skipped.
      if (sym >= 0x01000000 && sym <= 0x0110FFFF) cp = static_cast<char32_t>(sym & 0xFFFFFF);
      else if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
        cp = static_cast<char32_t>(sym);
      if (cp == 0) continue;
      // The lock is needed because Finish reads text_ from the test's thread.
      std::lock_guard<std::mutex> lock(mutex_);
      AppendUtf8(text_, cp);
    }
  }

  Display* display_ = nullptr;
  Window window_ = 0;
  bool mapped_ = false;
  // Atomic because the test thread sets it while Run reads it.
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::string text_;
};

// Counts keycodes with NoSymbol in every column, across the server's whole keycode range. The map
// holds rows of per columns; row kc is keycode min_kc + kc. Returns -1 without a connection and 0
// if the mapping cannot be fetched.
int EmptyKeycodes(const std::string& display_name) {
  Display* d = XOpenDisplay(display_name.c_str());
  if (!d) return -1;
  int min_kc = 0, max_kc = 0, per = 0;
  XDisplayKeycodes(d, &min_kc, &max_kc);
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(min_kc), max_kc - min_kc + 1, &per);
  int empty = 0;
  for (int kc = 0; map && kc <= max_kc - min_kc; ++kc) {
    bool none = true;
    for (int j = 0; j < per; ++j) none = none && map[kc * per + j] == NoSymbol;
    empty += none ? 1 : 0;
  }
  if (map) XFree(map);
  XCloseDisplay(d);
  return empty;
}

TEST(XTestTyping, TypesChineseTextIntoTheFocusedWindow) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed, so there is no X server to type into";
  // Must run before any Xlib connection, since KeyCollector reads events on a second thread.
  XInitThreads();
  PrivateXServer server;
  if (server.name().empty()) GTEST_SKIP() << "Xvfb did not start";
  const int empty_before = EmptyKeycodes(server.name());
  // The sink needs spare keycodes to borrow, so the private server must have more than four empty
  // ones.
  ASSERT_GT(empty_before, 4);

  KeyCollector window(server.name());
  ASSERT_TRUE(window.connected());
  ASSERT_TRUE(window.ready());
  SystemClock clock;
  XTestKeystrokeSink sink(server.name(), clock, 300);
  TypeEmojiText("[微笑]", sink, clock);
  EXPECT_TRUE(sink.Available());
  EXPECT_EQ(window.Finish(), "[微笑]");
  // The borrowed keycodes are empty again.
  EXPECT_EQ(EmptyKeycodes(server.name()), empty_before);
}

class CapturedLog {
 public:
  // The sink stays installed for this object's lifetime. lines() returns a copy taken under the
  // lock, so it can be read while logging continues.
  CapturedLog() {
    SetLogSink([this](LogLevel level, const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.emplace_back(level, line);
    });
  }
  ~CapturedLog() { SetLogSink({}); }
  std::vector<std::pair<LogLevel, std::string>> lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<LogLevel, std::string>> lines_;
};

// Each case clears DISPLAY and sets WAYLAND_DISPLAY or leaves it empty. Two separate typing calls
// must together produce exactly one warning, and that warning must contain the case's reason.
TEST(XTestTyping, WithoutDisplayTypesNothingAndSaysWhyOnce) {
  struct Case {
    const char* wayland;  // nullptr: not a Wayland session
    const char* reason;
  } cases[] = {{"wayland-0", "Wayland"}, {nullptr, "DISPLAY is not set"}};
  for (const auto& c : cases) {
    test::ScopedEnv no_display("DISPLAY", "");
    test::ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland ? c.wayland : "");
    CapturedLog log;
    VirtualClock clock;
    // With an empty display name the sink is left to the environment, which here offers no X
    // display.
    XTestKeystrokeSink sink({}, clock);
    TypeEmojiText("[微笑]", sink, clock);
    TypeEmojiText("[OK]", sink, clock);
    EXPECT_FALSE(sink.Available());
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u) << c.reason;
    EXPECT_EQ(lines[0].first, LogLevel::Warning);
    EXPECT_NE(lines[0].second.find(c.reason), std::string::npos) << lines[0].second;
  }
}

TEST(XTestTyping, UnreachableDisplayTypesNothing) {
  CapturedLog log;
  VirtualClock clock;
  // No server answers on this display, so the single log line must name the display that was
  // tried.
  XTestKeystrokeSink sink(":98765", clock);
  TypeEmojiText("[OK]", sink, clock);
  EXPECT_FALSE(sink.Available());
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].second.find(":98765"), std::string::npos);
}

}  // namespace
}  // namespace zq
