// How long the macro page's export and import hold the window for a macro of the editor's
// largest size (200 items) and for a hostile file of 100 000 items.
//
//   macro_file_bench --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "macros/MacroFile.h"
#include "macros/MacroModel.h"
#include "platform/Paths.h"
#include "store/ConfigStore.h"

namespace zq {
namespace {

// Fixture: a fresh temporary database with one macro of `items` records; the db folder must exist
// before OpenDatabase opens the store there.
struct Setup {
  test::TempDir tmp;
  std::string out = tmp.path() + "/out";
  ConfigStore store;
  int macro_id = 0;

  explicit Setup(int items) {
    CreateFolderChain(tmp.path() + "/db");
    CreateFolderChain(out);
    store.OpenDatabase(tmp.path() + "/", "Bench");
    macro_id = store.CreateMacro("Bench");
    std::vector<RecordItem> list;
    for (int i = 0; i < items; ++i) {
      // Items alternate down and up of "A" (types 2 and 3, value 65), and i / 2 gives each pair
      // the same last field: i = 0 and i = 1 both get 0.
      list.push_back({i % 2 == 0 ? DownItemText("A") : UpItemText("A"), 2 + i % 2, 65, i / 2});
    }
    store.AddMacroRecords(ToMacroRecords(macro_id, list));
  }
};

void BM_Export(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  int tick = 0;
  for (auto _ : state) {
    // Each iteration passes a new tick; removing the written file outside the timed part keeps
    // files from piling up in the folder.
    const MacroExportResult r = ExportMacroFile(s.store, s.macro_id, "Bench", s.out, ++tick);
    state.PauseTiming();
    std::filesystem::remove(r.path);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Export)->Arg(200)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Import(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  // Written once, untimed, so the loop times only the import of that same file.
  const MacroExportResult file = ExportMacroFile(s.store, s.macro_id, "Bench", s.out, 1);
  for (auto _ : state) {
    const MacroImportResult r = ImportMacroFile(s.store, file.path);
    state.PauseTiming();
    // Deleting the macro each import created keeps the store's size the same from one iteration to
    // the next.
    s.store.RemoveMacro(r.macro_id);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Import)->Arg(200)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zq

BENCHMARK_MAIN();
