// The desktop pointer-settings backends against the real things: GIO's GSettings with the
// installed GNOME mouse schema on the keyfile backend in a temporary folder (read and written
// from outside with the gsettings tool, as the desktop would), and Plasma's kdeglobals file.

#include "platform/PointerSettings.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "TempDir.h"

namespace zq::test {
namespace {

// Each test runs in a process of its own (ctest), so the backend that GIO picks at first use
// is the keyfile backend below, in this test's own folder.
class GSettingsBackend : public ::testing::Test {
 protected:
  GSettingsBackend()
      : backend_("GSETTINGS_BACKEND", "keyfile"),
        config_("XDG_CONFIG_HOME", tmp_.path()),
        choice_("ZQ_POINTER_SETTINGS", "gsettings") {}

  // The gsettings tool in a process of its own, on the same keyfile.
  static std::string Gsettings(const std::string& args) {
    const std::string command = "gsettings " + args + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 256> buffer{};
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) out += buffer.data();
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
  static std::string Get(const char* key) {
    return Gsettings(std::string("get org.gnome.desktop.peripherals.mouse ") + key);
  }

  TempDir tmp_;
  ScopedEnv backend_;
  ScopedEnv config_;
  ScopedEnv choice_;
};

TEST_F(GSettingsBackend, WritesReachTheDesktopsKeys) {
  std::unique_ptr<PointerSettings> p = MakeDesktopPointerSettings();
  ASSERT_TRUE(p->Has(PointerSetting::kSpeed));
  // GNOME keeps no wheel-lines setting: missing, with its reason.
  EXPECT_FALSE(p->Has(PointerSetting::kWheelLines));
  EXPECT_NE(p->MissingReasonKey(PointerSetting::kWheelLines), 0);
  EXPECT_FALSE(p->SetWheelLines(5));

  ASSERT_TRUE(p->SetSpeed(15));
  ASSERT_TRUE(p->SetPrecision(false));
  ASSERT_TRUE(p->SetDoubleClickTime(410));
  EXPECT_EQ(Get("speed"), "0.5");
  EXPECT_EQ(Get("accel-profile"), "'flat'");
  EXPECT_EQ(Get("double-click"), "410");

  ASSERT_TRUE(p->SetPrecision(true));
  EXPECT_EQ(Get("accel-profile"), "'adaptive'");
}

TEST_F(GSettingsBackend, ChangesMadeElsewhereAreReadAndAnnounced) {
  std::unique_ptr<PointerSettings> p = MakeDesktopPointerSettings();
  // The schema's defaults: the desktop's own speed 0 is our 10.
  EXPECT_EQ(p->Speed(), 10);
  EXPECT_EQ(p->Precision(), true);

  int announced = 0;
  p->Watch([&] { ++announced; });
  ASSERT_EQ(Gsettings("set org.gnome.desktop.peripherals.mouse double-click 500"), "");
  ASSERT_EQ(Gsettings("set org.gnome.desktop.peripherals.mouse speed -0.3"), "");
  // The keyfile backend notices the file change through the main loop; wait for it, bounded.
  for (int i = 0; i < 500 && announced == 0; ++i) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(10000);
  }
  EXPECT_GT(announced, 0);
  EXPECT_EQ(p->DoubleClickTime(), 500);
  EXPECT_EQ(p->Speed(), 7);
  p->Watch({});
}

TEST(PointerSpeedMapping, EverySpeedReadsBackAsItselfAndTenIsTheDesktopDefault) {
  EXPECT_EQ(DesktopSpeedOf(10), 0.0);
  EXPECT_EQ(DesktopSpeedOf(20), 1.0);
  for (int speed = 1; speed <= 20; ++speed) {
    const double desktop = DesktopSpeedOf(speed);
    EXPECT_GE(desktop, -1.0);
    EXPECT_LE(desktop, 1.0);
    EXPECT_EQ(SpeedOfDesktopSpeed(desktop), speed) << speed;
  }
  // Values set by the desktop's own panel land on the nearest speed, within range.
  EXPECT_EQ(SpeedOfDesktopSpeed(-1.0), 1);
  EXPECT_EQ(SpeedOfDesktopSpeed(0.04), 10);
  EXPECT_EQ(SpeedOfDesktopSpeed(0.26), 13);
}

TEST(PointerBackendChoice, FollowsTheRunningDesktop) {
  TempDir tmp;
  ScopedEnv config("XDG_CONFIG_HOME", tmp.path());
  ScopedEnv backend("GSETTINGS_BACKEND", "memory");
  ScopedEnv choice("ZQ_POINTER_SETTINGS", "");
  struct Case {
    const char* desktop;
    bool speed;
    bool wheelLines;
  };
  const Case cases[] = {
      {"ubuntu:GNOME", true, false},
      {"X-Cinnamon", true, false},
      {"KDE", false, true},
      {"XFCE", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desktop);
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", c.desktop);
    std::unique_ptr<PointerSettings> p = MakeDesktopPointerSettings();
    EXPECT_EQ(p->Has(PointerSetting::kSpeed), c.speed);
    EXPECT_EQ(p->Has(PointerSetting::kWheelLines), c.wheelLines);
  }
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(KdeBackend, EditsOnlyItsOwnKeysOfKdeglobals) {
  TempDir tmp;
  const std::string file = tmp.path() + "/kdeglobals";
  std::unique_ptr<PointerSettings> p = MakeKdePointerSettings(file);

  // No file yet: Plasma's defaults.
  EXPECT_EQ(p->WheelLines(), 3u);
  EXPECT_EQ(p->DoubleClickTime(), 400);
  EXPECT_FALSE(p->Has(PointerSetting::kSpeed));
  EXPECT_FALSE(p->SetWheelLines(kWheelPageScroll));  // Plasma scrolls by lines only

  {
    std::ofstream out(file);
    out << "[General]\nColorScheme=Breeze\n\n[KDE]\nLookAndFeelPackage=org.kde.breeze\n"
           "WheelScrollLines=5\n\n[Icons]\nTheme=breeze\n";
  }
  EXPECT_EQ(p->WheelLines(), 5u);
  ASSERT_TRUE(p->SetWheelLines(7));
  ASSERT_TRUE(p->SetDoubleClickTime(550));
  EXPECT_EQ(ReadAll(file),
            "[General]\nColorScheme=Breeze\n\n[KDE]\nLookAndFeelPackage=org.kde.breeze\n"
            "WheelScrollLines=7\nDoubleClickInterval=550\n\n[Icons]\nTheme=breeze\n");
  EXPECT_EQ(p->WheelLines(), 7u);
  EXPECT_EQ(p->DoubleClickTime(), 550);
}

}  // namespace
}  // namespace zq::test
