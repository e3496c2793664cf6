// libFuzzer target for profile file import: arbitrary bytes as a profile
// file, imported into a profile of a settings store in a scratch folder,
// then packed into the key report and settings block an apply would send.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzScratch.h"
#include "buttons/ProfileFile.h"
#include "device/codec/KeyReport.h"
#include "device/codec/SettingsBlock.h"
#include "store/ConfigStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = zq::fuzz::ScratchFolder("profile_file_fuzzer");
  static zq::ConfigStore* store = [] {
    std::filesystem::create_directories(folder + "db");
    auto* s = new zq::ConfigStore();
    if (!s->OpenDatabase(folder, "Q57")) std::abort();
    std::vector<zq::ProfileRecord> profiles;
    if (s->ListProfiles(profiles) == 0 && s->AddProfile("201", "") != 1) std::abort();
    return s;
  }();
  const std::string path = folder + "profile.xml";
  if (!zq::fuzz::WriteScratchFile(path,
                                  std::string_view(reinterpret_cast<const char*>(data), size))) {
    return 0;
  }
  const zq::ProfileImportResult result = zq::ImportProfileFile(*store, 1, path);
  if (result.status != zq::ProfileFileStatus::kOk) return 0;

  std::vector<zq::ButtonAssignment> rows;
  store->ListAssignments(1, rows);
  // The store holds exactly what the import says it stored.
  if (static_cast<int>(rows.size()) != result.assignments) std::abort();
  std::vector<zq::Macro> macros;
  store->ListMacros(macros);
  (void)zq::codec::BuildWriteButtonCodes(0, rows, macros);
  zq::codec::SettingsValues values;
  for (const std::string& key : zq::codec::SettingsBlockKeys()) {
    std::string text;
    if (store->GetConfig(1, key, text)) values[key] = text;
  }
  (void)zq::codec::BuildWriteSettings(0, values);
  return 0;
}
