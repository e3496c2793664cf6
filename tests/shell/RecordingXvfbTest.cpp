// Recording a macro from real keyboard and mouse input: XTest input on a private Xvfb (never the
// user's display) goes to another program's window, which has the focus, and the main window's
// recorder captures it through XInput 2 all the same.

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "MainWindowRig.h"
#include "macros/MacroModel.h"
#include "platform/PrivateXServer.h"
#include "shell/layout/ControlIds.h"
#include "shell/pages/MacroRecorder.h"
#include "shell/qt/X11LiveInput.h"
#include "shell/toolkit/Lists.h"

// Last: Xlib's macros (None, Bool, KeyPress) would clash with the names of the headers above.
#include "platform/XTestUser.h"

namespace zq {
namespace {

using test::EnsureQtCore;

// Another program: a window that holds the input focus, and the user's hands through XTest.
class OtherProgram : public test::XTestUser {
 public:
  explicit OtherProgram(const std::string& display) : XTestUser(display) {
    Display* d = this->display();
    if (d == nullptr) return;
    window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 400, 300, 200, 100, 0, 0, 0);
    XSelectInput(d, window_, KeyPressMask | StructureNotifyMask);
    XMapWindow(d, window_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool mapped = false;
    while (!mapped && std::chrono::steady_clock::now() < deadline) {
      XEvent e;
      if (XCheckTypedWindowEvent(d, window_, MapNotify, &e)) {
        mapped = true;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
    XSetInputFocus(d, window_, RevertToParent, CurrentTime);
    // The pointer rests where no control of the main window's record button could be.
    XTestFakeMotionEvent(d, 0, 450, 320, 0);
    XSync(d, False);
  }
  bool HasFocus() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display(), &focus, &revert);
    return focus == window_;
  }

 private:
  Window window_ = 0;
};

TEST(RecordingFromX11, RecordsWhatIsTypedAndClickedInAnotherProgram) {
  if (!test::HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  EnsureQtCore();
  test::PrivateXServer server("1024x768x24");
  if (server.name().empty()) GTEST_SKIP() << "Xvfb did not start";
  X11LiveInput input(server.name());
  ASSERT_TRUE(input.Available());
  OtherProgram other(server.name());
  ASSERT_TRUE(other.ok());
  ASSERT_TRUE(other.HasFocus());
  // Num Lock on before the recording: the keypad's digits are digits.
  other.Key(KEY_NUMLOCK, true);
  other.Key(KEY_NUMLOCK, false);

  test::MainWindowRig rig;
  rig.otherInput = &input;
  rig.Start();
  DeviceMainDlg& w = *rig.dialog;
  ui::MTabCtrl& tabs = rig.Tabs();
  for (int i = 0; i < tabs.GetItemCount(); ++i) {
    if (tabs.GetItemID(i) == ids::kTabItemMacros) {
      ASSERT_TRUE(w.UserClick(ids::kTabCtrl, i));
    }
  }
  ASSERT_TRUE(w.UserClick(ids::kNewMacroButton));  // records real delays
  auto& macros = *w.GetControl<ui::MacroList>(ids::kMacroList);
  const int macroId = static_cast<int>(macros.GetItemData(macros.GetCurSel()));
  ASSERT_GT(macroId, 0);
  auto& records = *w.GetControl<ui::CRecordList>(ids::kRecordList);
  // Reads the connection until the list holds `count` items (or five seconds have passed).
  auto waitFor = [&](int count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (records.GetItemCount() < count && std::chrono::steady_clock::now() < deadline) {
      input.ReadEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return records.GetItemCount();
  };
  // Each step comes 40 ms of the virtual clock after the one before.
  int expected = 0;
  auto key = [&](int linuxKey, bool press) {
    rig.clock.Advance(40);
    other.Key(linuxKey, press);
    expected += expected == 0 ? 1 : 2;
    EXPECT_EQ(waitFor(expected), expected) << linuxKey;
  };

  ASSERT_TRUE(w.UserClick(ids::kRecordButton));
  ASSERT_TRUE(w.Recorder().Recording());
  for (int k : {KEY_ENTER, KEY_ESC, KEY_F13, KEY_KP7}) {
    key(k, true);
    key(k, false);
  }
  key(KEY_RIGHTCTRL, true);
  key(KEY_A, true);
  // Auto-repeat of the held key: more presses, no release.
  rig.clock.Advance(40);
  for (int i = 0; i < 3; ++i) other.Key(KEY_A, true);
  key(KEY_A, false);
  key(KEY_RIGHTCTRL, false);
  // A right click, a wheel step (records nothing), the back button.
  rig.clock.Advance(40);
  other.Button(3, true);
  expected += 2;
  EXPECT_EQ(waitFor(expected), expected);
  rig.clock.Advance(40);
  other.Button(3, false);
  other.Button(4, true);
  other.Button(4, false);
  expected += 2;
  EXPECT_EQ(waitFor(expected), expected);
  rig.clock.Advance(40);
  other.Button(8, true);
  other.Button(8, false);
  expected += 3;
  EXPECT_EQ(waitFor(expected), expected);
  ASSERT_TRUE(w.UserClick(ids::kRecordButton));
  EXPECT_FALSE(w.Recorder().Recording());
  EXPECT_TRUE(other.HasFocus());

  struct Item {
    std::string text;
    int type;
    int value;
    bool operator==(const Item&) const = default;
  };
  auto down = [](const char* name, int type, int value) {
    return Item{DownItemText(name), type, value};
  };
  auto up = [](const char* name, int type, int value) {
    return Item{UpItemText(name), type, value};
  };
  auto delay = [](int ms) { return Item{DelayItemText(ms), 1, ms}; };
  const std::vector<Item> want = {
      down("Enter", 2, 13),  delay(40), up("Enter", 3, 13),   delay(40),
      down("Esc", 2, 27),    delay(40), up("Esc", 3, 27),     delay(40),
      down("F13", 2, 124),   delay(40), up("F13", 3, 124),    delay(40),
      down("Num 7", 2, 103), delay(40), up("Num 7", 3, 103),  delay(40),
      down("RCtrl", 2, 163), delay(40), down("A", 2, 65),     delay(80),
      up("A", 3, 65),        delay(40), up("RCtrl", 3, 163),  delay(40),
      down("RB", 4, 2),      delay(40), up("RB", 5, 2),       delay(40),
      down("Backward", 4, 8), up("Backward", 5, 8),
  };
  std::vector<MacroRecord> stored;
  rig.store.ListMacroRecords(macroId, stored);
  std::vector<Item> got;
  for (const MacroRecord& r : stored) got.push_back({r.desc, r.type, r.value});
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].text, want[i].text) << i;
    EXPECT_EQ(got[i].type, want[i].type) << i;
    EXPECT_EQ(got[i].value, want[i].value) << i;
  }
}

}  // namespace
}  // namespace zq
