// libFuzzer target for macro file import: arbitrary bytes as a macro file,
// imported into a settings store in a scratch folder, then laid out into the
// mouse's macro memory the way an apply would send it. The imported macro is
// removed again so that the store stays small between inputs.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzScratch.h"
#include "device/codec/MacroImage.h"
#include "macros/MacroFile.h"
#include "store/ConfigStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = zq::fuzz::ScratchFolder("macro_file_fuzzer");
  static zq::ConfigStore* store = [] {
    std::filesystem::create_directories(folder + "db");
    auto* s = new zq::ConfigStore();
    if (!s->OpenDatabase(folder, "Q57")) std::abort();
    return s;
  }();
  const std::string path = folder + "macro.xml";
  if (!zq::fuzz::WriteScratchFile(path,
                                  std::string_view(reinterpret_cast<const char*>(data), size))) {
    return 0;
  }
  const zq::MacroImportResult result = zq::ImportMacroFile(*store, path);
  if (result.status != zq::MacroFileStatus::kOk) return 0;

  std::vector<zq::MacroRecord> records;
  store->ListMacroRecords(result.macro_id, records);
  // What the file held must have reached the store whole.
  if (static_cast<int>(records.size()) != result.items) std::abort();
  const zq::codec::MacroImage image = zq::codec::BuildMacroImage({records});
  (void)zq::codec::BuildMacroImageCommands(image);
  store->RemoveMacro(result.macro_id);
  return 0;
}
