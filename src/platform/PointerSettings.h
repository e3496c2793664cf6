#pragma once
// The desktop's own pointer settings, which the settings tab shows and changes: pointer speed,
// pointer acceleration ("enhanced pointer precision"), how far a wheel notch scrolls and the
// double-click time. They belong to the desktop, not to the program, so each desktop family has
// a backend of its own, chosen at run time; a setting the running desktop does not keep is
// reported as missing with the reason, and the page shows it disabled instead of pretending.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zq {

// Wheel lines value that stands for "one screen per notch".
inline constexpr std::uint32_t kWheelPageScroll = 0xFFFFFFFFu;

enum class PointerSetting { kSpeed, kPrecision, kWheelLines, kDoubleClick };

class PointerSettings {
 public:
  virtual ~PointerSettings() = default;

  // Whether the running desktop keeps this setting where the program can change it.
  virtual bool Has(PointerSetting setting) const = 0;
  // Interface text (language key) saying why a setting is missing; 0 when it is there.
  virtual int MissingReasonKey(PointerSetting setting) const = 0;

  // Pointer speed 1..20 (10 is the desktop's default).
  virtual std::optional<int> Speed() = 0;
  virtual bool SetSpeed(int speed) = 0;
  // Pointer acceleration on (true) or a flat profile (false).
  virtual std::optional<bool> Precision() = 0;
  virtual bool SetPrecision(bool on) = 0;
  // Lines per wheel notch, or kWheelPageScroll.
  virtual std::optional<std::uint32_t> WheelLines() = 0;
  virtual bool SetWheelLines(std::uint32_t lines) = 0;
  // Double-click time in milliseconds.
  virtual std::optional<int> DoubleClickTime() = 0;
  virtual bool SetDoubleClickTime(int ms) = 0;

  // Calls `changed` (on whichever thread the desktop's notification arrives) after a setting
  // was changed by anyone, this program included; empty stops the notifications.
  virtual void Watch(std::function<void()> changed) = 0;
};

// For desktops without a backend: every setting is missing.
class NoPointerSettings final : public PointerSettings {
 public:
  bool Has(PointerSetting) const override { return false; }
  int MissingReasonKey(PointerSetting) const override;
  std::optional<int> Speed() override { return std::nullopt; }
  bool SetSpeed(int) override { return false; }
  std::optional<bool> Precision() override { return std::nullopt; }
  bool SetPrecision(bool) override { return false; }
  std::optional<std::uint32_t> WheelLines() override { return std::nullopt; }
  bool SetWheelLines(std::uint32_t) override { return false; }
  std::optional<int> DoubleClickTime() override { return std::nullopt; }
  bool SetDoubleClickTime(int) override { return false; }
  void Watch(std::function<void()>) override {}
};

// The backend of the running desktop, from XDG_CURRENT_DESKTOP (GNOME, Unity, Cinnamon, Budgie,
// Pantheon: GSettings; KDE: Plasma's configuration files); ZQ_POINTER_SETTINGS ("gsettings",
// "kde", "none") overrides the choice.
std::unique_ptr<PointerSettings> MakeDesktopPointerSettings();
// Plasma's backend over the given kdeglobals file.
std::unique_ptr<PointerSettings> MakeKdePointerSettings(const std::string& kdeglobals);

// The desktop's speed (-1..1, 0 its default) of a speed 1..20 and back: 10 is the default, and
// every speed reads back as itself.
double DesktopSpeedOf(int speed);
int SpeedOfDesktopSpeed(double desktopSpeed);

}  // namespace zq
