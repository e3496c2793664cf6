// The assignment dialog's key field with real keys: XTest input on a private Xvfb (never the
// user's display) reaches the capture through XInput 2, and the combination chosen with a box and
// a captured key is what the simulated mouse decodes after an apply.

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <chrono>
#include <string>
#include <thread>

#include "MainWindowRig.h"
#include "buttons/FunctionCatalogue.h"
#include "platform/PrivateXServer.h"
#include "shell/layout/ControlIds.h"
#include "shell/pages/MouseKeyConfigDlg.h"
#include "shell/qt/X11LiveInput.h"
#include "shell/toolkit/MEdit.h"
#include "sim/FirmwareDecoders.h"

// Last: Xlib's macros (None, Bool, KeyPress) would clash with the names of the headers above.
#include "platform/XTestUser.h"

namespace zq {
namespace {

using Keyboard = test::XTestUser;
using test::EnsureQtCore;

TEST(KeyCaptureFromX11, CtrlChosenWithItsBoxAndACapturedCReachTheMouse) {
  if (!test::HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  EnsureQtCore();
  test::PrivateXServer server("1024x768x24");
  if (server.name().empty()) GTEST_SKIP() << "Xvfb did not start";
  X11LiveInput input(server.name());
  ASSERT_TRUE(input.Available());
  Keyboard keyboard(server.name());
  ASSERT_TRUE(keyboard.ok());

  test::MainWindowRig rig;
  rig.otherInput = &input;
  rig.Start();
  DeviceMainDlg& w = *rig.dialog;
  ui::MTabCtrl& tabs = rig.Tabs();
  for (int i = 0; i < tabs.GetItemCount(); ++i) {
    if (tabs.GetItemID(i) == ids::kTabItemKeys) {
      ASSERT_TRUE(w.UserClick(ids::kTabCtrl, i));
    }
  }

  std::string shown;
  rig.host.AnswerWith([&](ui::MDialog& d) {
    auto* field = d.GetControl<ui::MEdit>(keydlg::kKeyField);
    ASSERT_TRUE(d.UserFocus(keydlg::kKeyField));
    // Reads the connection until the field shows `name` (or two seconds have passed).
    auto waitFor = [&](const std::string& name) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (field->GetTitle() != name && std::chrono::steady_clock::now() < deadline) {
        input.ReadEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      return field->GetTitle();
    };
    // A modifier key pressed alone is not captured; the key after it is.
    keyboard.Key(KEY_LEFTCTRL, true);
    keyboard.Key(KEY_LEFTCTRL, false);
    keyboard.Key(KEY_C, true);
    EXPECT_EQ(waitFor("C"), "C");
    keyboard.Key(KEY_C, false);
    keyboard.Key(KEY_LEFTSHIFT, true);
    keyboard.Key(KEY_LEFTSHIFT, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shown = waitFor("C");
    d.UserClick(keydlg::kCtrlBox);
    d.UserClick(keydlg::kConfirmButton);
  });
  ASSERT_TRUE(w.UserChoose(ids::kRightButtonList, 13));  // key combination
  rig.Settle();
  EXPECT_EQ(shown, "C");
  EXPECT_FALSE(input.Capturing());

  ButtonAssignment stored;
  ASSERT_TRUE(rig.store.GetAssignment(1, 2, stored));
  EXPECT_EQ(stored.macro_type, static_cast<int>(FunctionType::KeyCombination));
  EXPECT_EQ(stored.macro_value, 6);  // the keyboard usage of C
  EXPECT_EQ(stored.macro_value2, 1);
  EXPECT_EQ(stored.macro_desc, "Ctrl + C");

  rig.host.AnswerWith(rig.RunOneCycle());
  ASSERT_TRUE(w.UserClick(ids::kApplyButton));
  rig.Settle();
  const sim::DecodedFunction f = sim::DecodeSlot(rig.mouse->KeyCodesOf(0), SlotOfPosition(2));
  EXPECT_EQ(f.action, sim::ButtonAction::Key);
  EXPECT_EQ(f.modifiers, 1);
  EXPECT_EQ(f.usage, 6);
}

}  // namespace
}  // namespace zq
