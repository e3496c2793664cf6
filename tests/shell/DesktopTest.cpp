// The window's life on the desktop: its icon in the notification area (battery, the way back
// to a hidden window, the exit menu), and a mouse that is plugged in but may not be opened.

#include <gtest/gtest.h>

#include <fstream>

#include "MainWindowRig.h"
#include "platform/Paths.h"
#include "shell/AccessHelp.h"
#include "shell/TrayPresenter.h"

namespace zq::test {
namespace {

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// --- what the icon says ------------------------------------------------------------------------

TEST(TrayStatusText, ShowsTheConnectionAndAReadingOnly) {
  SetCurrentLanguageId(kLanguageEnglish);
  struct Case {
    int status, level, state;
    std::string tooltip;
    int shownLevel;
    bool charging;
  } cases[] = {
      {51, 80, 0, "Zintor Q57 mouse\nWired\nBattery 80%", 80, false},
      {52, 35, 1, "Zintor Q57 mouse\n2.4G wireless\nBattery 35% (charging)", 35, true},
      // The mouse's byte is passed on as it came; the picture cannot hold more than full.
      {51, 150, 0, "Zintor Q57 mouse\nWired\nBattery 100%", 100, false},
      // What the header shows while nothing is known is no reading.
      {50, 0, 2, "Zintor Q57 mouse\nNo device", -1, false},
      {kTextNoAccess, 0, 2, "Zintor Q57 mouse\nNo access", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tooltip);
    const TrayStatus s = MakeTrayStatus(c.status, c.level, c.state);
    EXPECT_EQ(s.tooltip, c.tooltip);
    EXPECT_EQ(s.batteryLevel, c.shownLevel);
    EXPECT_EQ(s.charging, c.charging);
  }
}

// --- the icon with the window --------------------------------------------------------------------

class Tray : public ::testing::Test {
 protected:
  Tray() { rig.tray = &icon; }
  RecordingTrayIcon icon;
  MainWindowRig rig;
};

TEST_F(Tray, FollowsTheBatteryTheMouseReports) {
  rig.Start();
  ASSERT_TRUE(icon.Shown());
  // The full read at start asks the mouse for its battery.
  EXPECT_EQ(icon.LastStatus(), MakeTrayStatus(kTextCable, rig.mouse->BatteryLevel(), 0));
  ASSERT_TRUE(rig.mouse->PushBattery(35, 1));
  rig.Poll();
  EXPECT_EQ(icon.LastStatus().batteryLevel, 35);
  EXPECT_TRUE(icon.LastStatus().charging);
  EXPECT_TRUE(Has(icon.LastStatus().tooltip, "Battery 35% (charging)"));

  rig.mouse->Unplug();
  rig.Settle();
  EXPECT_EQ(icon.LastStatus(), MakeTrayStatus(kTextNoDevice, 0, 2));
}

TEST_F(Tray, AClickBringsBackAWindowStartedHidden) {
  rig.Start();
  rig.dialog->ShowWindow(0);  // -hide
  for (int click : {kTrayLeftButtonDown, kTrayLeftDoubleClick}) {
    SCOPED_TRACE(click);
    rig.dialog->ShowWindow(0);
    rig.dialog->SetWindowState(ui::WindowState::Minimized);
    const std::uint64_t before = rig.dialog->GetBringToTopSerial();
    icon.Click(click);
    rig.Settle();
    EXPECT_TRUE(rig.dialog->IsWindowShown());
    EXPECT_EQ(rig.dialog->GetWindowState(), ui::WindowState::Normal);
    EXPECT_EQ(rig.dialog->GetBringToTopSerial(), before + 1);
  }
  EXPECT_TRUE(rig.host.Menus().empty());
  EXPECT_TRUE(rig.exits.empty());
}

TEST_F(Tray, TheMenuOffersExitAndEndsTheProgramWithoutItsIcon) {
  rig.Start();
  rig.host.AnswerMenu(0);  // dismissed
  icon.Click(kTrayRightButtonUp);
  rig.Settle();
  EXPECT_TRUE(rig.exits.empty());
  EXPECT_TRUE(icon.Shown());

  rig.host.AnswerMenu(static_cast<int>(kCommandExit));
  icon.Click(kTrayRightButtonUp);
  rig.Settle();
  const auto menus = rig.host.Menus();
  ASSERT_EQ(menus.size(), 2u);
  ASSERT_EQ(menus.back().items.size(), 1u);
  EXPECT_EQ(menus.back().items[0].text, rig.Text(kTextTrayExit));
  EXPECT_EQ(menus.back().items[0].id, 100);
  EXPECT_EQ(rig.exits, std::vector<int>{0});
  EXPECT_FALSE(icon.Shown());
  EXPECT_EQ(icon.Removals(), 1);
}

TEST(TrayWithoutNotificationArea, TheWindowRunsWithoutAnIcon) {
  RecordingTrayIcon none(false);
  MainWindowRig rig;
  rig.tray = &none;
  rig.Start();
  EXPECT_FALSE(none.Shown());
  EXPECT_FALSE(rig.dialog->Tray().Shown());
  // The exit path has no icon to take away.
  rig.dialog->OnWindowMessage(kMsgCommand, kCommandExit, 0);
  EXPECT_EQ(rig.exits, std::vector<int>{0});
  EXPECT_EQ(none.Removals(), 0);
}

// --- a mouse the user may not open -------------------------------------------------------------

TEST(NotPermitted, TheWindowShowsTheFixAndTheMouseOnceItIsApplied) {
  MainWindowRig rig;
  rig.mouse->SetAccessDenied(true);
  rig.Start();
  auto* help = rig.dialog->GetControl<ui::MText>(ids::kHomeAccessHelp);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(rig.StatusText(), rig.Text(kTextNoAccess));
  EXPECT_EQ(rig.dialog->GetControl<ui::MText>(ids::kHomeHint)->GetTitle(),
            rig.Text(kTextAccessHeadline));
  EXPECT_TRUE(help->IsVisible());
  EXPECT_TRUE(Has(help->GetTitle(), "sudo udevadm control --reload-rules"));
  EXPECT_TRUE(Has(help->GetTitle(), "sudo udevadm trigger --subsystem-match=hidraw"));
  EXPECT_FALSE(rig.dialog->GetControl(ids::kHomeMouse)->IsVisible());
  EXPECT_FALSE(rig.Tabs().IsEnabled());

  // The texts follow a language switch.
  SetCurrentLanguageId(kLanguageChinese);
  rig.dialog->ApplyLanguage();
  EXPECT_EQ(rig.StatusText(), rig.Text(kTextNoAccess));
  EXPECT_TRUE(Has(help->GetTitle(), rig.Text(kTextAccessNodes)));
  SetCurrentLanguageId(kLanguageEnglish);
  rig.dialog->ApplyLanguage();

  // The rule applied, the mouse plugged in again.
  rig.mouse->SetAccessDenied(false);
  rig.mouse->Unplug();
  rig.mouse->Plug();
  rig.Settle();
  EXPECT_EQ(rig.StatusText(), rig.Text(kTextCable));
  EXPECT_FALSE(help->IsVisible());
  EXPECT_TRUE(rig.dialog->GetControl(ids::kHomeMouse)->IsVisible());
  EXPECT_TRUE(rig.Tabs().IsEnabled());
}

// --- the commands --------------------------------------------------------------------------------

class AccessCommandsTest : public ::testing::Test {
 protected:
  AccessCommandsTest() { SetCurrentLanguageId(kLanguageEnglish); }
  void Put(const std::string& path) {
    CreateFolderChain(path.substr(0, path.rfind('/')));
    std::ofstream(path) << "ACTION==\"remove\", GOTO=\"end\"\n";
  }
  TempDir tmp;
};

TEST_F(AccessCommandsTest, InstallTheRuleBesideTheProgramOrApplyTheOneInstalled) {
  const std::string prefix = tmp / "usr local";
  const std::string program = prefix + "/lib/zintor-q57-mouse/";
  const std::string active = tmp / "etc/udev/rules.d/";
  CreateFolderChain(program);
  CreateFolderChain(active);

  // Nowhere: the command still names the file to install.
  EXPECT_EQ(AccessCommands(program, {active}),
            (std::vector<std::string>{
                "sudo install -m 644 70-zintor-q57-mouse.rules /etc/udev/rules.d/",
                "sudo udevadm control --reload-rules",
                "sudo udevadm trigger --subsystem-match=hidraw"}));

  // Beside the program (a prefix udev does not read): installed from there, the path quoted.
  Put(prefix + "/lib/udev/rules.d/70-zintor-q57-mouse.rules");
  const std::vector<std::string> install = AccessCommands(program, {active});
  ASSERT_EQ(install.size(), 3u);
  EXPECT_EQ(install[0], "sudo install -m 644 '" + prefix +
                            "/lib/udev/rules.d/70-zintor-q57-mouse.rules' /etc/udev/rules.d/");
  const std::string installText = AccessHelpText({"/dev/hidraw3"}, program, {active});
  EXPECT_TRUE(Has(installText, LoadLanText(kLanSection, kTextAccessInstallRule)));
  EXPECT_TRUE(Has(installText, "Not permitted: /dev/hidraw3"));

  // Where udev reads it: only applied.
  Put(active + "70-zintor-q57-mouse.rules");
  EXPECT_EQ(AccessCommands(program, {active}),
            (std::vector<std::string>{"sudo udevadm control --reload-rules",
                                      "sudo udevadm trigger --subsystem-match=hidraw"}));
  EXPECT_TRUE(Has(AccessHelpText({"/dev/hidraw3", "/dev/hidraw4"}, program, {active}),
                  LoadLanText(kLanSection, kTextAccessApplyRule)));
}

}  // namespace
}  // namespace zq::test
