#include "platform/PointerSettings.h"

#include <dlfcn.h>
// Types and declarations only: the library itself is loaded at run time (see Gio below).
#include <gio/gio.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace zq {
namespace {

// Interface texts that explain a disabled setting.
constexpr int kNoDesktopBackendKey = 680;
constexpr int kGnomeNoWheelLinesKey = 681;
constexpr int kKdePerDeviceKey = 682;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// ------------------------------------------------------------------------------------------
// GIO, and with it GObject, libmount, libblkid and libselinux, is a megabyte of code and a few
// milliseconds of every start; only the desktops that keep their pointer settings in GSettings or
// hear of a change on the session bus need it. So it is loaded the first time one of those
// backends is made, and the functions they call are looked up in it.

#define ZQ_GIO_FUNCTIONS(X)                                                                        \
  X(g_free)                                                                                        \
  X(g_object_unref)                                                                                \
  X(g_signal_connect_data)                                                                         \
  X(g_signal_handler_disconnect)                                                                   \
  X(g_settings_schema_source_get_default)                                                          \
  X(g_settings_schema_source_lookup)                                                               \
  X(g_settings_schema_has_key)                                                                     \
  X(g_settings_schema_unref)                                                                       \
  X(g_settings_new_full)                                                                           \
  X(g_settings_get_double)                                                                         \
  X(g_settings_set_double)                                                                         \
  X(g_settings_get_string)                                                                         \
  X(g_settings_set_string)                                                                         \
  X(g_settings_get_int)                                                                            \
  X(g_settings_set_int)                                                                            \
  X(g_settings_sync)                                                                               \
  X(g_bus_get_sync)                                                                                \
  X(g_variant_new)                                                                                 \
  X(g_dbus_connection_emit_signal)                                                                 \
  X(g_dbus_connection_flush_sync)

struct Gio {
#define ZQ_GIO_MEMBER(name) decltype(&::name) name = nullptr;
  ZQ_GIO_FUNCTIONS(ZQ_GIO_MEMBER)
#undef ZQ_GIO_MEMBER
};

// Null when the library or one of its functions is missing; the backends then report their
// settings as missing. Loaded once and never unloaded: GObject's types stay registered.
const Gio* LoadGio() {
  static const Gio* const gio = []() -> const Gio* {
    void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      Log(LogLevel::Warning, "pointer settings: cannot load GIO: %s", dlerror());
      return nullptr;
    }
    static Gio loaded;
    bool complete = true;
#define ZQ_GIO_RESOLVE(name)                                                                       \
  loaded.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                        \
  if (loaded.name == nullptr) {                                                                    \
    Log(LogLevel::Warning, "pointer settings: GIO has no %s", #name);                              \
    complete = false;                                                                              \
  }
    ZQ_GIO_FUNCTIONS(ZQ_GIO_RESOLVE)
#undef ZQ_GIO_RESOLVE
    return complete ? &loaded : nullptr;
  }();
  return gio;
}

// ------------------------------------------------------------------------------------------
// GNOME and the desktops that share its schema keep the mouse settings in GSettings; the desktop
// applies a change the moment it is written.

constexpr const char* kMouseSchema = "org.gnome.desktop.peripherals.mouse";

class GSettingsPointerSettings final : public PointerSettings {
 public:
  GSettingsPointerSettings(const Gio& gio, GSettings* settings) : gio_(gio), settings_(settings) {}
  ~GSettingsPointerSettings() override {
    Watch({});
    gio_.g_object_unref(settings_);
  }

  bool Has(PointerSetting setting) const override {
    return setting != PointerSetting::kWheelLines;
  }
  int MissingReasonKey(PointerSetting setting) const override {
    return Has(setting) ? 0 : kGnomeNoWheelLinesKey;
  }

  std::optional<int> Speed() override {
    return SpeedOfDesktopSpeed(gio_.g_settings_get_double(settings_, "speed"));
  }
  bool SetSpeed(int speed) override {
    return Sync(gio_.g_settings_set_double(settings_, "speed", DesktopSpeedOf(speed)));
  }

  std::optional<bool> Precision() override {
    gchar* profile = gio_.g_settings_get_string(settings_, "accel-profile");
    // "default" leaves it to the device, which for a mouse means the adaptive curve.
    const bool on = profile == nullptr || std::string(profile) != "flat";
    gio_.g_free(profile);
    return on;
  }
  bool SetPrecision(bool on) override {
    return Sync(gio_.g_settings_set_string(settings_, "accel-profile", on ? "adaptive" : "flat"));
  }

  std::optional<std::uint32_t> WheelLines() override { return std::nullopt; }
  bool SetWheelLines(std::uint32_t) override { return false; }

  std::optional<int> DoubleClickTime() override {
    return gio_.g_settings_get_int(settings_, "double-click");
  }
  bool SetDoubleClickTime(int ms) override {
    // The schema accepts what GTK does: a time outside its range is refused, not clamped.
    return Sync(gio_.g_settings_set_int(settings_, "double-click", ms));
  }

  void Watch(std::function<void()> changed) override {
    std::lock_guard lock(mu_);
    if (handler_ != 0) {
      gio_.g_signal_handler_disconnect(settings_, handler_);
      handler_ = 0;
    }
    changed_ = std::move(changed);
    if (changed_) {
      handler_ = gio_.g_signal_connect_data(settings_, "changed", G_CALLBACK(&OnChanged), this,
                                            nullptr, GConnectFlags(0));
    }
  }

 private:
  static void OnChanged(GSettings*, const gchar*, gpointer self) {
    auto* me = static_cast<GSettingsPointerSettings*>(self);
    std::function<void()> changed;
    {
      std::lock_guard lock(me->mu_);
      changed = me->changed_;
    }
    if (changed) changed();
  }

  // Written values reach the desktop (and other processes) only once the backend has flushed.
  bool Sync(gboolean written) {
    gio_.g_settings_sync();
    return written != FALSE;
  }

  const Gio& gio_;
  GSettings* settings_;
  std::mutex mu_;
  std::function<void()> changed_;
  gulong handler_ = 0;
};

std::unique_ptr<PointerSettings> MakeGSettings() {
  const Gio* gio = LoadGio();
  if (gio == nullptr) return nullptr;
  GSettingsSchemaSource* source = gio->g_settings_schema_source_get_default();
  GSettingsSchema* schema =
      source != nullptr ? gio->g_settings_schema_source_lookup(source, kMouseSchema, TRUE) : nullptr;
  if (schema == nullptr) {
    Log(LogLevel::Info, "pointer settings: schema %s is not installed", kMouseSchema);
    return nullptr;
  }
  const bool complete = gio->g_settings_schema_has_key(schema, "speed") &&
                        gio->g_settings_schema_has_key(schema, "accel-profile") &&
                        gio->g_settings_schema_has_key(schema, "double-click");
  GSettings* settings = complete ? gio->g_settings_new_full(schema, nullptr, nullptr) : nullptr;
  gio->g_settings_schema_unref(schema);
  if (settings == nullptr) return nullptr;
  return std::make_unique<GSettingsPointerSettings>(*gio, settings);
}

// ------------------------------------------------------------------------------------------
// KDE Plasma keeps the wheel lines and the double-click time in kdeglobals, group [KDE], and
// tells its applications about a change with a KGlobalSettings signal on the session bus.
// Pointer speed and acceleration are kept per input device by Plasma's own input module, which
// a program cannot change safely from outside, so they are reported as missing.

constexpr int kKdeDefaultWheelLines = 3;
constexpr int kKdeDefaultDoubleClick = 400;

// The lines of an INI-style file with the value of one key in one group replaced or added;
// every other line stays exactly as it was.
std::string WithIniValue(const std::string& text, const std::string& group, const std::string& key,
                         const std::string& value) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::string header = "[" + group + "]";
  const std::string entry = key + "=" + value;
  std::size_t groupStart = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == header) {
      groupStart = i;
      break;
    }
  }
  if (groupStart == lines.size()) {
    if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
    lines.push_back(header);
    lines.push_back(entry);
  } else {
    std::size_t end = groupStart + 1;
    bool replaced = false;
    for (; end < lines.size() && (lines[end].empty() || lines[end][0] != '['); ++end) {
      const std::string& line = lines[end];
      if (line.rfind(key, 0) == 0 && line.size() > key.size() &&
          (line[key.size()] == '=' || line[key.size()] == ' ')) {
        lines[end] = entry;
        replaced = true;
      }
    }
    if (!replaced) {
      // After the group's last entry, before the blank lines that end it.
      std::size_t at = end;
      while (at > groupStart + 1 && lines[at - 1].empty()) --at;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
    }
  }
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

std::optional<std::string> IniValue(const std::string& text, const std::string& group,
                                    const std::string& key) {
  std::istringstream in(text);
  bool inGroup = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '[') {
      inGroup = line == "[" + group + "]";
      continue;
    }
    if (!inGroup || line.rfind(key, 0) != 0) continue;
    std::size_t eq = line.find('=', key.size());
    if (eq == std::string::npos || line.find_first_not_of(' ', key.size()) != eq) continue;
    return line.substr(eq + 1);
  }
  return std::nullopt;
}

class KdePointerSettings final : public PointerSettings {
 public:
  explicit KdePointerSettings(std::string file) : file_(std::move(file)) {}

  bool Has(PointerSetting setting) const override {
    return setting == PointerSetting::kWheelLines || setting == PointerSetting::kDoubleClick;
  }
  int MissingReasonKey(PointerSetting setting) const override {
    return Has(setting) ? 0 : kKdePerDeviceKey;
  }

  std::optional<int> Speed() override { return std::nullopt; }
  bool SetSpeed(int) override { return false; }
  std::optional<bool> Precision() override { return std::nullopt; }
  bool SetPrecision(bool) override { return false; }

  std::optional<std::uint32_t> WheelLines() override {
    return static_cast<std::uint32_t>(ReadInt("WheelScrollLines", kKdeDefaultWheelLines));
  }
  bool SetWheelLines(std::uint32_t lines) override {
    // Plasma scrolls by lines only: it has no "one screen per notch".
    if (lines == kWheelPageScroll || lines < 1 || lines > 100) return false;
    return Write("WheelScrollLines", static_cast<int>(lines));
  }

  std::optional<int> DoubleClickTime() override {
    return ReadInt("DoubleClickInterval", kKdeDefaultDoubleClick);
  }
  bool SetDoubleClickTime(int ms) override {
    if (ms < 100 || ms > 2000) return false;
    return Write("DoubleClickInterval", ms);
  }

  // Plasma's own settings module announces its changes on the bus; the window also re-reads
  // the panel whenever it is activated, which covers a change made there.
  void Watch(std::function<void()>) override {}

 private:
  std::string ReadText() const {
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  int ReadInt(const std::string& key, int fallback) const {
    const std::optional<std::string> value = IniValue(ReadText(), "KDE", key);
    if (!value || value->empty()) return fallback;
    const int parsed = ParseDecimal(*value);
    return parsed > 0 ? parsed : fallback;
  }

  bool Write(const std::string& key, int value) {
    const std::string text = WithIniValue(ReadText(), "KDE", key, FormatInt(value));
    // Beside and rename: Plasma and every KDE application read this file, so it must never be
    // seen half written.
    const std::string tmp = file_ + ".zq-tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out << text;
      out.flush();
      if (!out) {
        std::remove(tmp.c_str());
        return false;
      }
    }
    if (std::rename(tmp.c_str(), file_.c_str()) != 0) {
      std::remove(tmp.c_str());
      return false;
    }
    Announce();
    return true;
  }

  // KGlobalSettings::notifyChange(SettingsChanged, SETTINGS_MOUSE): running KDE applications
  // re-read the mouse settings. Without a session bus there is nobody to tell.
  static void Announce() {
    const Gio* gio = LoadGio();
    if (gio == nullptr) return;
    GDBusConnection* bus = gio->g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) return;
    gio->g_dbus_connection_emit_signal(bus, nullptr, "/KGlobalSettings", "org.kde.KGlobalSettings",
                                       "notifyChange", gio->g_variant_new("(ii)", 3, 0), nullptr);
    gio->g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    gio->g_object_unref(bus);
  }

  std::string file_;
};

bool ContainsDesktop(const std::string& desktops, const char* name) {
  std::istringstream in(desktops);
  for (std::string one; std::getline(in, one, ':');) {
    if (ToUpperAscii(one) == ToUpperAscii(name)) return true;
  }
  return false;
}

}  // namespace

int NoPointerSettings::MissingReasonKey(PointerSetting) const { return kNoDesktopBackendKey; }

double DesktopSpeedOf(int speed) {
  if (speed < 1) speed = 1;
  if (speed > 20) speed = 20;
  return (speed - 10) / 10.0;
}

int SpeedOfDesktopSpeed(double desktopSpeed) {
  if (!std::isfinite(desktopSpeed)) return 10;
  const long speed = std::lround(desktopSpeed * 10.0) + 10;
  return static_cast<int>(speed < 1 ? 1 : speed > 20 ? 20 : speed);
}

std::unique_ptr<PointerSettings> MakeDesktopPointerSettings() {
  std::string choice = ToLowerAscii(Env("ZQ_POINTER_SETTINGS"));
  if (choice.empty()) {
    const std::string desktops = Env("XDG_CURRENT_DESKTOP");
    for (const char* gnomeFamily : {"GNOME", "Unity", "Cinnamon", "X-Cinnamon", "Budgie",
                                    "Pantheon", "ubuntu"}) {
      if (ContainsDesktop(desktops, gnomeFamily)) choice = "gsettings";
    }
    if (ContainsDesktop(desktops, "KDE")) choice = "kde";
  }
  if (choice == "gsettings") {
    if (std::unique_ptr<PointerSettings> gsettings = MakeGSettings()) return gsettings;
  } else if (choice == "kde") {
    return std::make_unique<KdePointerSettings>(ConfigHome() + "kdeglobals");
  }
  return std::make_unique<NoPointerSettings>();
}

// Exposed for the tests of the KDE backend's file handling.
std::unique_ptr<PointerSettings> MakeKdePointerSettings(const std::string& kdeglobals) {
  return std::make_unique<KdePointerSettings>(kdeglobals);
}

}  // namespace zq
