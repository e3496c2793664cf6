#include "macros/MacroFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

#include "macros/MacroModel.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "store/ConfigStore.h"
#include "xml/XmlDocument.h"

namespace zq {
namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
// The longest single file name Linux file systems take, in bytes.
constexpr size_t kMaxFileNameBytes = 255;
// How many following ticks an export tries when its file name is taken.
constexpr int kNameAttempts = 1000;
// Macro files are small; a file far larger than any macro is not read into memory.
constexpr size_t kMaxMacroFileBytes = 64 * 1024 * 1024;

bool IsItemType(int type) {
  return type >= static_cast<int>(RecordType::Delay) && type <= static_cast<int>(RecordType::MoveXY);
}

std::string SystemMessage(int err) {
  return std::error_code(err, std::generic_category()).message();
}

}  // namespace

std::string MacroFileName(const std::string& name, std::int32_t tick) {
  // Built by appending: GCC 12 at -O3 warns falsely on "literal" + std::string.
  std::string suffix = "-";
  suffix.append(FormatInt(tick)).append(".xml");
  std::string safe;
  safe.reserve(name.size());
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    safe.push_back(c == '/' || u < 0x20 || u == 0x7F ? '_' : c);
  }
  // A leading dot would hide the file, and a name of dots alone is no file of its own.
  for (char& c : safe) {
    if (c != '.') break;
    c = '_';
  }
  const size_t room = kMaxFileNameBytes - suffix.size();
  if (safe.size() > room) {
    size_t cut = room;
    // Never split a UTF-8 sequence: back up over continuation bytes to a lead byte.
    while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;
    safe.resize(cut);
  }
  return safe + suffix;
}

std::string MacroDocument(const std::string& name, const Macro& macro,
                          const std::vector<MacroRecord>& records) {
  XmlDocument doc;
  doc.SetDocument(kDeclaration);
  doc.AddElement("macro");
  doc.EnterElement();
  doc.AddElement("macroinfo");
  doc.SetAttribute("macro_name", name);
  doc.SetAttribute("macro_type", FormatInt(macro.play_type));
  doc.SetAttribute("play_times", FormatInt(macro.play_times));
  doc.SetAttribute("delay_type", FormatInt(macro.delay_type));
  doc.SetAttribute("delay_time", FormatInt(macro.delay_time));
  doc.AddElement("macroitems");
  doc.EnterElement();
  for (const MacroRecord& r : records) {
    doc.AddElement("item");
    doc.SetAttribute("desc", r.desc);
    doc.SetAttribute("index", FormatInt(r.record_index));
    doc.SetAttribute("type", FormatInt(r.type));
    doc.SetAttribute("value", FormatInt(r.value));
    doc.SetAttribute("timestamp", FormatInt(r.delay_time));
  }
  return doc.GetDocument();
}

MacroExportResult ExportMacroFile(ConfigStore& store, int macro_id, const std::string& name,
                                  const std::string& folder, std::int32_t tick) {
  MacroExportResult result;
  Macro macro;
  std::vector<MacroRecord> records;
  {
    // Options and items of one moment, not of an edit half done by another thread.
    std::lock_guard lock(store.Lock());
    if (macro_id <= 0 || !store.GetMacro(macro_id, macro)) {
      result.status = MacroFileStatus::kNoMacro;
      return result;
    }
    store.ListMacroRecords(macro_id, records);
  }
  XmlDocument doc;
  doc.SetDocument(MacroDocument(name, macro, records));

  std::string dir = folder;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // Claims a name no file has yet, so that an older export (the tick count starts again at
  // every boot) is never replaced.
  std::string path;
  int err = EEXIST;
  for (int i = 0; i < kNameAttempts && err == EEXIST; ++i) {
    path = dir + "/" +
           MacroFileName(name, static_cast<std::int32_t>(static_cast<std::uint32_t>(tick) + i));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      err = 0;
    } else {
      err = errno;
    }
  }
  if (err != 0) {
    result.status = MacroFileStatus::kCannotWrite;
    result.error = SystemMessage(err);
    return result;
  }
  if (!doc.SaveFile(path)) {
    // A short file (a full disk) would read back as a different macro or none: remove it.
    err = errno;
    ::unlink(path.c_str());
    result.status = MacroFileStatus::kCannotWrite;
    result.error = err != 0 ? SystemMessage(err) : doc.GetResult();
    return result;
  }
  result.path = path;
  return result;
}

bool ReadMacroDocument(XmlDocument& doc, MacroFileContent& content) {
  content = MacroFileContent{};
  doc.ResetPosition();
  if (!doc.FindElement("macro")) return false;
  doc.EnterElement();

  Macro& m = content.macro;
  m.macro_id = 0;
  if (doc.FindElement("macroinfo")) {
    m.name = doc.GetAttribute("macro_name");
    m.play_type = ParseDecimal(doc.GetAttribute("macro_type"));
    m.play_times = ParseDecimal(doc.GetAttribute("play_times"));
    m.delay_type = ParseDecimal(doc.GetAttribute("delay_type"));
    m.delay_time = ParseDecimal(doc.GetAttribute("delay_time"));
  } else {
    m.name.clear();
    m.play_type = m.play_times = m.delay_type = m.delay_time = 0;
  }
  // Options the page could have set: the mouse reads the play count as one byte (256 would be
  // 0), and the page shows only the options it knows.
  if (m.play_type < 0 || m.play_type > 2) m.play_type = static_cast<int>(PlayType::PlayCount);
  m.play_times = m.play_type == static_cast<int>(PlayType::PlayCount) ? ClampPlayCount(m.play_times)
                                                                      : kMinPlayCount;
  if (m.delay_type < 0 || m.delay_type > 2) m.delay_type = kNewMacroDelayType;
  m.delay_time = m.delay_type == static_cast<int>(DelayType::FixedDelay)
                     ? ClampFixedDelay(m.delay_time)
                     : 0;

  if (!doc.FindElement("macroitems")) return true;
  doc.EnterElement();
  while (doc.FindElement("item")) {
    MacroRecord r;
    r.type = ParseDecimal(doc.GetAttribute("type"));
    // The mouse has no event for any other type; such an item would reach it as a broken one.
    if (!IsItemType(r.type)) {
      ++content.skipped;
      continue;
    }
    r.record_index = ParseDecimal(doc.GetAttribute("index"));
    r.desc = doc.GetAttribute("desc");
    r.value = ParseDecimal(doc.GetAttribute("value"));
    if (r.type == static_cast<int>(RecordType::Delay)) r.value = ClampItemDelay(r.value);
    r.delay_time = ParseDecimal(doc.GetAttribute("timestamp"));
    content.records.push_back(std::move(r));
  }
  doc.LeaveElement();
  return true;
}

MacroImportResult ImportMacroFile(ConfigStore& store, const std::string& path) {
  MacroImportResult result;
  std::string bytes;
  if (path.empty() || !FileExists(path) || !ReadWholeFile(path, bytes, kMaxMacroFileBytes)) {
    result.status = MacroFileStatus::kCannotRead;
    return result;
  }
  XmlDocument doc;
  MacroFileContent content;
  if (!doc.LoadBytes(bytes) || !ReadMacroDocument(doc, content)) {
    result.status = MacroFileStatus::kNotAMacroFile;
    return result;
  }
  result.name = content.macro.name;
  result.skipped = content.skipped;

  // The macro and its items appear together: the device worker packing the macro memory meanwhile
  // sees either neither or both.
  std::lock_guard lock(store.Lock());
  const int id = store.InsertMacro(content.macro);
  if (id <= 0) {
    result.status = MacroFileStatus::kStoreFailed;
    return result;
  }
  for (MacroRecord& r : content.records) r.macro_id = id;
  if (!content.records.empty() && !store.AddMacroRecords(content.records)) {
    store.RemoveMacro(id);
    result.status = MacroFileStatus::kStoreFailed;
    return result;
  }
  result.macro_id = id;
  result.items = static_cast<int>(content.records.size());
  return result;
}

}  // namespace zq
