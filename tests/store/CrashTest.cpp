// A process making a burst of changes dies at a random moment, by SIGKILL or by a power cut that
// loses every write not yet synced. Each time the file opens, passes SQLite's integrity check and
// holds every change the crash must not lose: after a kill every change whose call returned,
// after a power cut every change whose call returned before the last completed sync of the log
// (the database file's own syncs, in a checkpoint on another thread, do not cover the newest
// commits). Changes of several rows (a macro's items) are there whole or not at all.
//
// ZQ_CRASH_RUNS sets the number of crashes of each kind (by default 200 kills and 100 power
// cuts, which keeps the test run short), ZQ_CRASH_SEED the random seed (printed, so that a
// failure can be repeated).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FaultVfs.h"
#include "StoreTestSupport.h"

namespace zq::test {
namespace {

constexpr int kItems = 20;
constexpr int kPowerCutExit = 42;
const char* const kKeys[] = {"dpi_group0_value", "dpi_group3_value"};

// One change whose call returned, as the child reports it. `kind` -1 reports the power cut,
// with the completed syncs of the log in `syncs`.
struct Change {
  int kind;   // 0 a key, 1 a macro's items, 2 a button assignment
  int slot;   // which key, macro or button of its kind
  int gen;    // the value written; grows with every change
  int syncs;  // syncs of the log completed when the call returned
};

std::vector<MacroRecord> Items(int macro_id, int gen) {
  std::vector<MacroRecord> items;
  for (int i = 0; i < kItems; ++i) items.push_back({0, macro_id, 1 + i % 2, i, "Key G", gen, 5});
  return items;
}

ButtonAssignment Assignment(int slot, int gen) {
  ButtonAssignment a;
  a.profile = 1;
  a.key_code = 3 + slot;
  a.macro_type = 3;
  a.macro_value = gen;
  a.macro_desc = "macro";
  return a;
}

// What the program does while the user works: keys, whole macros and assignments, one after
// the other, reporting each change whose call returned. Never returns.
[[noreturn]] void Burst(const std::string& folder, int first_gen, int fd, FaultVfs* vfs) {
  ConfigStore store;
  store.OpenDatabase(folder, "Q57");
  if (vfs != nullptr) {
    // The log is copied into the file (and synced) every 40 pages instead of every 1000, so
    // that a short run has cuts land in checkpoints as often as in commits.
    std::lock_guard<std::recursive_mutex> guard(store.Lock());
    store.Database().SetCheckpointPages(40);
  }
  for (int gen = first_gen;; ++gen) {
    Change c{gen % 3, (gen / 3) % 4, gen, 0};
    bool ok = false;
    switch (c.kind) {
      case 0:
        ok = store.SetConfigInt(1 + c.slot % 2, kKeys[c.slot / 2], gen);
        break;
      case 1:
        c.slot %= 2;
        ok = store.ReplaceMacroRecords(1 + c.slot, Items(1 + c.slot, gen));
        break;
      default:
        c.slot %= 2;
        ok = store.SaveAssignment(Assignment(c.slot, gen)) > 0;
        break;
    }
    if (!ok) continue;
    c.syncs = vfs ? vfs->LogSyncs() : 0;
    if (write(fd, &c, sizeof c) != sizeof c) _exit(3);
  }
}

class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vfs_ = &FaultVfs::Install();
    folder_ = tmp_.path() + "/";
    ASSERT_TRUE(CreateFolderChain(folder_ + "db"));
    ConfigStore seed;
    ASSERT_TRUE(seed.OpenDatabase(folder_, "Q57"));
    ASSERT_EQ(seed.AddProfile("800", ""), 1);
    ASSERT_EQ(seed.AddProfile("801", ""), 2);
    for (int slot = 0; slot < 2; ++slot) {
      ASSERT_EQ(seed.CreateMacro("m"), 1 + slot);
      ASSERT_TRUE(seed.AddMacroRecords(Items(1 + slot, 0)));
      ASSERT_GT(seed.SaveAssignment(Assignment(slot, 1)), 0);
    }
    for (const char* key : kKeys) {
      for (int profile = 1; profile <= 2; ++profile) seed.SetConfigInt(profile, key, 0);
    }
    if (const char* runs = std::getenv("ZQ_CRASH_RUNS")) runs_ = cuts_ = std::atoi(runs);
    seed_ = std::random_device{}();
    if (const char* seed = std::getenv("ZQ_CRASH_SEED")) seed_ = std::strtoul(seed, nullptr, 10);
    std::printf("crash test seed %u (ZQ_CRASH_SEED)\n", seed_);
    random_.seed(seed_);
  }

  // Reads every Change the child reported until it has gone.
  static std::vector<Change> ReadAll(int fd) {
    std::vector<Change> changes;
    Change c;
    size_t have = 0;
    char* bytes = reinterpret_cast<char*>(&c);
    for (;;) {
      const ssize_t n = read(fd, bytes + have, sizeof c - have);
      if (n <= 0) break;
      have += static_cast<size_t>(n);
      if (have == sizeof c) {
        changes.push_back(c);
        have = 0;
      }
    }
    close(fd);
    return changes;
  }

  // The file after the crash: it opens, is whole, and every value is at least the one that must
  // have survived. Returns false (with failures recorded) otherwise.
  bool Verify(const std::map<std::pair<int, int>, int>& must_hold) {
    const std::string path = ConfigStore::DatabasePathFor(folder_, "Q57");
    ConfigStore store;
    EXPECT_TRUE(store.OpenDatabase(folder_, "Q57"));
    EXPECT_EQ(Query(path, "PRAGMA integrity_check"), (Rows{{"ok"}}));
    auto at_least = [&](int kind, int slot) {
      auto it = must_hold.find({kind, slot});
      return it == must_hold.end() ? 0 : it->second;
    };
    for (int slot = 0; slot < 4; ++slot) {
      EXPECT_GE(store.GetConfigInt(1 + slot % 2, kKeys[slot / 2]), at_least(0, slot)) << slot;
    }
    for (int slot = 0; slot < 2; ++slot) {
      std::vector<MacroRecord> items;
      EXPECT_EQ(store.ListMacroRecords(1 + slot, items), kItems) << slot;
      if (!items.empty()) {
        EXPECT_GE(items[0].value, at_least(1, slot)) << slot;
        for (const MacroRecord& item : items) EXPECT_EQ(item.value, items[0].value) << slot;
      }
      ButtonAssignment a;
      EXPECT_TRUE(store.GetAssignment(1, 3 + slot, a)) << slot;
      EXPECT_GE(a.macro_value, at_least(2, slot)) << slot;
    }
    EXPECT_EQ(Query(path, "SELECT count(*) FROM t_key_macro_data"), (Rows{{"2"}}));
    return !::testing::Test::HasFailure();
  }

  TempDir tmp_;
  std::string folder_;
  FaultVfs* vfs_ = nullptr;
  int runs_ = 200;
  int cuts_ = 100;
  unsigned seed_ = 0;
  std::mt19937 random_;
};

TEST_F(CrashTest, KilledWriterLosesNoReturnedChange) {
  std::map<std::pair<int, int>, int> returned;
  std::uniform_int_distribution<int> delay_us(0, 25000);
  int changes = 0;
  for (int run = 0; run < runs_; ++run) {
    SCOPED_TRACE("kill " + std::to_string(run + 1));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = RunInChild([&] {
      close(fds[0]);
      Burst(folder_, (run + 1) * 1000000, fds[1], nullptr);
    });
    ASSERT_GT(child, 0);
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random_)));
    kill(child, SIGKILL);
    const std::vector<Change> reported = ReadAll(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own: " << status;
    for (const Change& c : reported) returned[{c.kind, c.slot}] = c.gen;
    changes += static_cast<int>(reported.size());
    if (!Verify(returned)) return;
  }
  std::printf("%d kills survived, %d returned changes kept\n", runs_, changes);
}

TEST_F(CrashTest, PowerCutLosesNoSyncedChange) {
  std::map<std::pair<int, int>, int> synced;
  // Up to about a hundred changes per run: cuts land in the opening, in commits and in
  // checkpoints.
  std::uniform_int_distribution<int64_t> cut_at(1, 1500);
  int changes = 0;
  int kept_by_sync = 0;
  for (int run = 0; run < cuts_; ++run) {
    SCOPED_TRACE("power cut " + std::to_string(run + 1));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int64_t cut = cut_at(random_);
    const pid_t child = RunInChild([&] {
      close(fds[0]);
      const int fd = fds[1];
      vfs_->CutPowerAt(
          cut,
          [fd](int syncs) {
            Change c{-1, 0, 0, syncs};
            (void)!write(fd, &c, sizeof c);
          },
          kPowerCutExit);
      Burst(folder_, (run + 1) * 1000000, fd, vfs_);
    });
    ASSERT_GT(child, 0);
    close(fds[1]);
    const std::vector<Change> reported = ReadAll(fds[0]);
    ASSERT_EQ(WaitForChild(child), kPowerCutExit);
    // The cut may come on the checkpoint's thread while the burst's thread still reports a
    // change that returned before it: the cut's report is not always the last.
    const auto cut_report = std::find_if(reported.begin(), reported.end(),
                                         [](const Change& c) { return c.kind == -1; });
    ASSERT_NE(cut_report, reported.end());
    const int syncs_at_cut = cut_report->syncs;
    for (const Change& c : reported) {
      if (c.kind == -1) continue;
      if (c.syncs < syncs_at_cut) {
        synced[{c.kind, c.slot}] = c.gen;
        ++kept_by_sync;
      }
    }
    changes += static_cast<int>(reported.size()) - 1;
    if (!Verify(synced)) return;
  }
  std::printf("%d power cuts survived: %d changes returned, %d of them synced before the cut\n",
              cuts_, changes, kept_by_sync);
}

}  // namespace
}  // namespace zq::test
