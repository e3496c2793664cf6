#include "buttons/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <optional>
#include <system_error>

#include "buttons/AssignmentText.h"
#include "buttons/Emoji.h"
#include "buttons/FunctionCatalogue.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "store/ConfigStore.h"
#include "store/ConfigValues.h"
#include "xml/XmlDocument.h"

namespace zq {
namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
constexpr int kDpiElements = 6;
// The keys of the <Mouse> element, one child each, in file order.
constexpr const char* kMouseKeys[] = {"button_respondtime", "report_rate",   "sensor_flag",
                                      "liftoff_height",     "scroll_flag",   "e-sports_flag",
                                      "leftbtn_lock"};
constexpr const char* kDpiAttributes[] = {"dpi_flag", "dpi_index", "dpi_count"};

// A profile file of this program is a few kilobytes; anything far larger is not one, and is not
// read into memory.
constexpr size_t kMaxProfileFileBytes = 4 * 1024 * 1024;
// Descriptions the program makes are a text number, a key combination, a macro or an emoji name;
// a longer text is cut rather than carried into the store and every list that shows it.
constexpr size_t kMaxDescriptionChars = 255;
// The highest HID keyboard usage and modifier byte a key report carries in one byte.
constexpr int kMaxByte = 0xFF;
constexpr int kMultimediaValues = 8;
constexpr int kShortcutValues = 13;

// Built by appending: GCC 12 at -O3 warns falsely on "literal" + std::string.
std::string DpiElement(int n) { return std::string("DPI").append(FormatInt(n)); }
std::string DpiValueKey(int level) {
  return std::string("dpi_group").append(FormatInt(level)).append("_value");
}
std::string DpiColourKey(int level) {
  return std::string("dpi_group").append(FormatInt(level)).append("_rgb");
}

std::string ValueOf(const ProfileValues& values, const std::string& key) {
  for (const auto& [k, v] : values) {
    if (k == key) return v;
  }
  return {};
}

std::string SystemMessage(int err) {
  return std::error_code(err, std::generic_category()).message();
}

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Whether the mouse can carry the function of an item: a known type on one of its positions, with
// a parameter its function code holds. Anything else would reach the mouse as a different
// function or as bytes it does not understand.
bool IsCarriable(const ButtonAssignment& a) {
  if (PositionOf(a.key_code) == nullptr) return false;
  const int v = a.macro_value;
  switch (static_cast<FunctionType>(a.macro_type)) {
    case FunctionType::LeftClick: case FunctionType::MiddleClick: case FunctionType::RightClick:
    case FunctionType::DoubleClick: case FunctionType::Forward: case FunctionType::Backward:
    case FunctionType::ScrollUp: case FunctionType::ScrollDown: case FunctionType::Special2155:
    case FunctionType::Special21AA: case FunctionType::Special2161:
    case FunctionType::Special2162: case FunctionType::DpiPlus: case FunctionType::DpiMinus:
    case FunctionType::DpiLoop: case FunctionType::SpecialF00201:
    case FunctionType::SpecialF00202: case FunctionType::SpecialF00203:
    case FunctionType::Disabled:
      return true;  // the code is fixed; the parameter only has to make the row exist
    case FunctionType::KeyCombination:
      return InRange(v, 0, kMaxByte) && InRange(a.macro_value2, 0, kMaxByte);
    case FunctionType::MacroFunction:
      return v >= 1;  // a macro that is gone sends no macro, as after deleting it
    case FunctionType::Multimedia:
      return InRange(v, 1, kMultimediaValues);
    case FunctionType::Shortcut:
      return InRange(v, 1, kShortcutValues);
    case FunctionType::EmojiFunction:
      return InRange(v, 1, kEmojiCount);
  }
  return false;
}

// The text to store for a key's attribute, or nothing when no page could have stored it. An
// absent (or empty) attribute stores an empty text: the file names the key but gives no value.
std::optional<std::string> ImportedValue(const std::string& key, const std::string& text) {
  if (text.empty()) return std::string();
  // Two keys take more than a user can set: the level count the mouse reported (never sent
  // back) and the sensor options, of which the mouse gets only the bits it knows and whose
  // default holds others. For them any byte will do.
  if (key == "dpi_flag" || key == "sensor_flag") {
    int v = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !InRange(v, 0, kMaxByte)) {
      return std::nullopt;
    }
    return FormatInt(v);
  }
  const ConfigValueCheck check = CheckConfigValue(key, text);
  if (!check.ok) return std::nullopt;
  return check.value;
}

// Writes `bytes` to `path` through a new file beside it that replaces the old one only when it
// is written whole, so that a full disk never leaves a cut file in place of a good one.
bool WriteReplacing(const std::string& path, const std::string& bytes, std::string& error) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = SystemMessage(errno);
    return false;
  }
  struct stat old {};
  ::fchmod(fd, ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
  size_t done = 0;
  int err = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    error = SystemMessage(err);
    return false;
  }
  return true;
}

bool HasProfile(ConfigStore& store, int profile) {
  std::vector<ProfileRecord> profiles;
  store.ListProfiles(profiles);
  return std::any_of(profiles.begin(), profiles.end(),
                     [&](const ProfileRecord& p) { return p.profile == profile; });
}

}  // namespace

const std::vector<std::string>& ProfileFileKeys() {
  static const std::vector<std::string> kKeys = [] {
    std::vector<std::string> keys(std::begin(kDpiAttributes), std::end(kDpiAttributes));
    for (int level = 0; level < kDpiElements; ++level) {
      keys.push_back(DpiValueKey(level));
      keys.push_back(DpiColourKey(level));
    }
    keys.insert(keys.end(), std::begin(kMouseKeys), std::end(kMouseKeys));
    return keys;
  }();
  return kKeys;
}

std::string ProfileDocument(const std::string& name,
                            const std::vector<ButtonAssignment>& assignments,
                            const ProfileValues& values) {
  XmlDocument doc;
  doc.SetDocument(kDeclaration);
  doc.AddElement("profile");
  doc.EnterElement();
  doc.AddElement("profileinfo");
  doc.SetAttribute("name", name);
  doc.EnterElement();

  doc.AddElement("keyitems");
  doc.EnterElement();
  for (const ButtonAssignment& a : assignments) {
    doc.AddElement("item");
    doc.SetAttribute("key_code", FormatInt(a.key_code));
    doc.SetAttribute("macro_type", FormatInt(a.macro_type));
    doc.SetAttribute("macro_value", FormatInt(a.macro_value));
    doc.SetAttribute("macro_value2", FormatInt(a.macro_value2));
    doc.SetAttribute("macro_value3", FormatInt(a.macro_value3));
    doc.SetAttribute("macro_desc", a.macro_desc);
  }
  doc.LeaveElement();

  doc.AddElement("Mouse_DPI");
  for (const char* key : kDpiAttributes) doc.SetAttribute(key, ValueOf(values, key));
  doc.EnterElement();
  for (int n = 1; n <= kDpiElements; ++n) {
    doc.AddElement(DpiElement(n));
    doc.SetAttribute("value", ValueOf(values, DpiValueKey(n - 1)));
    doc.SetAttribute("color", ValueOf(values, DpiColourKey(n - 1)));
  }
  doc.LeaveElement();

  doc.AddElement("Mouse");
  doc.EnterElement();
  for (const char* key : kMouseKeys) {
    doc.AddElement(key);
    doc.SetAttribute("value", ValueOf(values, key));
  }
  return doc.GetDocument();
}

ProfileExportResult ExportProfileFile(ConfigStore& store, int profile, const std::string& name,
                                      const std::string& path) {
  ProfileExportResult result;
  std::vector<ButtonAssignment> assignments;
  ProfileValues values;
  {
    // Assignments and keys of one moment, not of a change half done by the device worker.
    std::lock_guard lock(store.Lock());
    if (!HasProfile(store, profile)) {
      result.status = ProfileFileStatus::kNoProfile;
      return result;
    }
    store.ListAssignments(profile, assignments);
    for (const std::string& key : ProfileFileKeys()) {
      std::string value;
      store.GetConfig(profile, key, value);
      values.emplace_back(key, std::move(value));
    }
  }
  if (path.empty() ||
      !WriteReplacing(path, ProfileDocument(name, assignments, values), result.error)) {
    result.status = ProfileFileStatus::kCannotWrite;
  }
  return result;
}

bool ReadProfileDocument(XmlDocument& doc, ProfileFileContent& content) {
  content = ProfileFileContent{};
  doc.ResetPosition();
  if (!doc.FindElement("profile")) return false;
  doc.EnterElement();
  // Without <profileinfo> the sections are looked for among the children of <profile>.
  if (doc.FindElement("profileinfo")) {
    content.name = doc.GetAttribute("name");
    doc.EnterElement();
  }

  if (doc.FindElement("keyitems")) {
    doc.EnterElement();
    while (doc.FindElement("item")) {
      ButtonAssignment a;
      a.key_code = ParseDecimal(doc.GetAttribute("key_code"));
      a.macro_type = ParseDecimal(doc.GetAttribute("macro_type"));
      a.macro_value = ParseDecimal(doc.GetAttribute("macro_value"));
      a.macro_value2 = ParseDecimal(doc.GetAttribute("macro_value2"));
      a.macro_value3 = ParseDecimal(doc.GetAttribute("macro_value3"));
      a.macro_desc = Utf8Prefix(doc.GetAttribute("macro_desc"), kMaxDescriptionChars);
      // Storing replaces the row of the item's position, and an item without values only
      // removes it; the list keeps what storing the items one by one would leave.
      if (!IsCarriable(a)) {
        ++content.skipped_items;
        continue;
      }
      // A function named by an interface text is described by that text's number, whatever the
      // file says, so that the page shows its name in the current language.
      const FunctionType type = static_cast<FunctionType>(a.macro_type);
      if (FunctionTextNumber(a.macro_type) != 0 || type == FunctionType::Multimedia ||
          type == FunctionType::Shortcut) {
        a.macro_desc = BuildAssignmentDescription(a);
      }
      std::erase_if(content.assignments,
                    [&](const ButtonAssignment& b) { return b.key_code == a.key_code; });
      if (a.macro_value != 0 || a.macro_value2 != 0) content.assignments.push_back(std::move(a));
    }
    doc.LeaveElement();
  }

  auto take = [&](const std::string& key, const std::string& text) {
    if (std::optional<std::string> value = ImportedValue(key, text)) {
      content.values.emplace_back(key, std::move(*value));
    } else {
      ++content.skipped_values;
    }
  };
  if (doc.FindElement("Mouse_DPI")) {
    for (const char* key : kDpiAttributes) take(key, doc.GetAttribute(key));
    doc.EnterElement();
    for (int n = 1; n <= kDpiElements; ++n) {
      if (!doc.FindElement(DpiElement(n))) continue;
      take(DpiValueKey(n - 1), doc.GetAttribute("value"));
      take(DpiColourKey(n - 1), doc.GetAttribute("color"));
    }
    doc.LeaveElement();
  }
  if (doc.FindElement("Mouse")) {
    doc.EnterElement();
    for (const char* key : kMouseKeys) {
      if (doc.FindElement(key)) take(key, doc.GetAttribute("value"));
    }
    doc.LeaveElement();
  }
  return true;
}

ProfileImportResult ImportProfileFile(ConfigStore& store, int profile, const std::string& path) {
  ProfileImportResult result;
  if (!HasProfile(store, profile)) {
    result.status = ProfileFileStatus::kNoProfile;
    return result;
  }
  std::string bytes;
  if (path.empty() || !FileExists(path) || !ReadWholeFile(path, bytes, kMaxProfileFileBytes)) {
    result.status = ProfileFileStatus::kCannotRead;
    return result;
  }
  XmlDocument doc;
  ProfileFileContent content;
  if (!doc.LoadBytes(bytes) || !ReadProfileDocument(doc, content)) {
    result.status = ProfileFileStatus::kNotAProfileFile;
    return result;
  }
  result.skipped_items = content.skipped_items;
  result.skipped_values = content.skipped_values;
  if (!store.ReplaceProfileContent(profile, content.assignments, content.values)) {
    result.status = ProfileFileStatus::kStoreFailed;
    return result;
  }
  result.assignments = static_cast<int>(content.assignments.size());
  result.values = static_cast<int>(content.values.size());
  return result;
}

}  // namespace zq
