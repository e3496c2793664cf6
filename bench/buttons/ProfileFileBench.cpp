// How long the buttons page's profile export and import hold the window: for a profile with an
// assignment on every position, and for a hostile file of as many items as fit under the size
// limit of what the import reads.
//
//   profile_file_bench --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "TempDir.h"
#include "buttons/FunctionCatalogue.h"
#include "buttons/ProfileFile.h"
#include "platform/Paths.h"
#include "store/ConfigStore.h"

namespace zq {
namespace {

struct Setup {
  test::TempDir tmp;
  std::string file = tmp.path() + "/profile.xml";
  ConfigStore store;

  Setup() {
    CreateFolderChain(tmp.path() + "/db");
    store.OpenDatabase(tmp.path() + "/", "Bench");
    for (int p = 1; p <= 5; ++p) store.AddProfile(std::to_string(800 + p), "");
    for (int key_code = 1; key_code <= kPositionCount; ++key_code) {
      ButtonAssignment a;
      a.profile = 1;
      a.key_code = key_code;
      a.macro_type = static_cast<int>(FunctionType::KeyCombination);
      a.macro_value = 4 + key_code;
      a.macro_value2 = 1;
      a.macro_desc = "Ctrl + X";
      store.SaveAssignment(a);
    }
  }
};

void BM_Export(benchmark::State& state) {
  Setup s;
  for (auto _ : state) ExportProfileFile(s.store, 1, "Profile 1", s.file);
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond);

void BM_Import(benchmark::State& state) {
  Setup s;
  const int items = static_cast<int>(state.range(0));
  if (items == 0) {
    ExportProfileFile(s.store, 1, "Profile 1", s.file);
  } else {
    std::ofstream out(s.file, std::ios::binary);
    out << "<profile><profileinfo name=\"x\"><keyitems>\r\n";
    for (int i = 0; i < items; ++i) {
      out << "<item key_code=\"" << 1 + i % 9 << "\" macro_type=\"25\" macro_value=\""
          << 1 + i % 8 << "\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"" << 175
          << "\"/>\r\n";
    }
    out << "</keyitems></profileinfo></profile>\r\n";
  }
  for (auto _ : state) {
    const ProfileImportResult r = ImportProfileFile(s.store, 2, s.file);
    if (r.status != ProfileFileStatus::kOk) state.SkipWithError("import failed");
  }
}
// 0: the file an export writes; 35000 items are about 3.9 MB, just under the size limit.
BENCHMARK(BM_Import)->Arg(0)->Arg(35000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zq

BENCHMARK_MAIN();
