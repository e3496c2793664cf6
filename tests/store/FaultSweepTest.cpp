// Every store operation against a disk that fails: the n-th read, write, sync or lock request of
// the operation answers an I/O error, a full disk or "busy", for n = 1, 2, ... until the
// operation makes fewer requests than that. Each time the operation answers either what it
// answers on a sound disk or its failure value, leaves no transaction open, and the file passes
// SQLite's integrity check and holds either everything it held before or exactly what the
// operation stores on a sound disk.
//
// ZQ_FAULT_SWEEP=full sweeps every kind of failure for every request; the default run fails each
// kind of request with one error in turn, which keeps the sweep to seconds.

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FaultVfs.h"
#include "StoreTestSupport.h"

namespace zq::test {
namespace {

// Every row of every table, in row order, and the integrity check's verdict, through a
// connection of its own.
std::string Dump(const std::string& path) {
  std::string out;
  for (const char* table : {"t_configdata", "t_profile_data", "t_key_macro_data", "t_macro_data",
                            "t_macrorecord", "sqlite_sequence"}) {
    out += table;
    out += ":";
    for (const auto& row : Query(path, std::string("SELECT * FROM ") + table + " ORDER BY 1")) {
      for (const auto& field : row) out += field + ",";
      out += ";";
    }
    out += "\n";
  }
  return out;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& part : parts) out += part + "|";
  return out;
}

ButtonAssignment Assignment(int profile, int key_code, int value, const std::string& desc) {
  ButtonAssignment a;
  a.profile = profile;
  a.key_code = key_code;
  a.macro_type = 3;
  a.macro_value = value;
  a.macro_desc = desc;
  return a;
}

// One store operation and the text of what it answered, so that answers compare as a whole.
struct Operation {
  const char* name;
  std::function<std::string(ConfigStore&, const std::string& folder)> run;
  // What it answers when it fails.
  std::string failed;
  // Opens the store itself (the store is given closed).
  bool opens = false;
  // Made of several writes that the documents let stand one by one.
  bool piecewise = false;
};

std::string Bool(bool b) { return b ? "true" : "false"; }
std::string Int(int i) { return std::to_string(i); }

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> ops = {
      {"OpenDatabase", [](ConfigStore& s, const std::string& f) {
         return Bool(s.OpenDatabase(f, "Q57"));
       }, "false", true},
      {"OpenDatabase new file", [](ConfigStore& s, const std::string& f) {
         return Bool(s.OpenDatabase(f, "Other"));
       }, "false", true},
      {"OpenAndClear", [](ConfigStore& s, const std::string& f) {
         return Bool(s.OpenAndClear(f, "Q57"));
       }, "false", true},
      {"CloseDatabase", [](ConfigStore& s, const std::string&) {
         s.CloseDatabase();
         return std::string();
       }, ""},
      {"ClearAll", [](ConfigStore& s, const std::string&) {
         s.ClearAll();
         return std::string();
       }, ""},
      {"GetConfig", [](ConfigStore& s, const std::string&) {
         std::string v = "stale";
         const bool found = s.GetConfig(1, "dpi_index", v);
         return Bool(found) + ":" + v;
       }, "false:"},
      {"SetConfig", [](ConfigStore& s, const std::string&) {
         return Bool(s.SetConfig(1, "dpi_index", "5"));
       }, "false"},
      {"InsertDefaultConfig", [](ConfigStore& s, const std::string&) {
         return Bool(s.InsertDefaultConfig(3));
       }, "false", false, true},
      {"RestoreDefaultConfig", [](ConfigStore& s, const std::string&) {
         return Bool(s.RestoreDefaultConfig(1));
       }, "false", false, true},
      {"AddProfile", [](ConfigStore& s, const std::string&) {
         return Int(s.AddProfile("811", ""));
       }, "0"},
      {"ListProfiles", [](ConfigStore& s, const std::string&) {
         std::vector<ProfileRecord> list;
         std::vector<std::string> parts{Int(s.ListProfiles(list))};
         for (const auto& p : list) parts.push_back(Int(p.profile) + p.name + Int(p.status));
         return Join(parts);
       }, "0|"},
      {"SetActiveProfile", [](ConfigStore& s, const std::string&) {
         return Bool(s.SetActiveProfile(2));
       }, "false"},
      {"GetActiveProfile", [](ConfigStore& s, const std::string&) {
         return Int(s.GetActiveProfile());
       }, "0"},
      {"SaveAssignment", [](ConfigStore& s, const std::string&) {
         return Bool(s.SaveAssignment(Assignment(1, 1, 2, "replaced")) > 0);
       }, "false"},
      {"SaveAssignment clearing", [](ConfigStore& s, const std::string&) {
         return Int(s.SaveAssignment(Assignment(1, 2, 0, "")));
       }, "0"},
      {"GetAssignment", [](ConfigStore& s, const std::string&) {
         ButtonAssignment a;
         const bool found = s.GetAssignment(1, 2, a);
         return Bool(found) + a.macro_desc;
       }, "false"},
      {"SetAssignmentDescription", [](ConfigStore& s, const std::string&) {
         return Bool(s.SetAssignmentDescription(1, 2, "renamed"));
       }, "false"},
      {"ListAssignments", [](ConfigStore& s, const std::string&) {
         std::vector<ButtonAssignment> list;
         std::vector<std::string> parts{Int(s.ListAssignments(1, list))};
         for (const auto& a : list) parts.push_back(Int(a.key_code) + a.macro_desc);
         return Join(parts);
       }, "0|"},
      {"DeleteProfileAssignments", [](ConfigStore& s, const std::string&) {
         return Bool(s.DeleteProfileAssignments(1));
       }, "false"},
      {"CreateMacro", [](ConfigStore& s, const std::string&) {
         return Int(s.CreateMacro("new"));
       }, "0"},
      {"InsertMacro", [](ConfigStore& s, const std::string&) {
         return Int(s.InsertMacro({0, "copy", 1, 3, 2, 40}));
       }, "0"},
      {"SetMacroName", [](ConfigStore& s, const std::string&) {
         return Bool(s.SetMacroName(1, "renamed"));
       }, "false"},
      {"UpdateMacro", [](ConfigStore& s, const std::string&) {
         return Bool(s.UpdateMacro({2, "second", 2, 5, 2, 10}));
       }, "false"},
      {"GetMacro", [](ConfigStore& s, const std::string&) {
         Macro m;
         const bool found = s.GetMacro(2, m);
         return Bool(found) + m.name;
       }, "false"},
      {"ListMacros", [](ConfigStore& s, const std::string&) {
         std::vector<Macro> list;
         std::vector<std::string> parts{Int(s.ListMacros(list))};
         for (const auto& m : list) parts.push_back(m.name);
         return Join(parts);
       }, "0|"},
      {"RemoveMacro", [](ConfigStore& s, const std::string&) {
         return Bool(s.RemoveMacro(1));
       }, "false"},
      {"AddMacroRecord", [](ConfigStore& s, const std::string&) {
         return Int(s.AddMacroRecord({0, 2, 1, 9, "Key Z Down", 90, 0}));
       }, "0"},
      {"AddMacroRecords", [](ConfigStore& s, const std::string&) {
         return Bool(s.AddMacroRecords({{0, 2, 1, 5, "Key X Down", 88, 0},
                                        {0, 2, 2, 6, "Key X Up", 88, 30}}));
       }, "false"},
      {"ReplaceMacroRecords", [](ConfigStore& s, const std::string&) {
         return Bool(s.ReplaceMacroRecords(1, {{0, 1, 1, 0, "Key Q Down", 81, 0}}));
       }, "false"},
      {"ListMacroRecords", [](ConfigStore& s, const std::string&) {
         std::vector<MacroRecord> list;
         std::vector<std::string> parts{Int(s.ListMacroRecords(1, list))};
         for (const auto& r : list) parts.push_back(r.desc);
         return Join(parts);
       }, "0|"},
      {"DeleteMacroRecords", [](ConfigStore& s, const std::string&) {
         return Bool(s.DeleteMacroRecords(2));
       }, "false"},
  };
  return ops;
}

struct Fault {
  IoKind kind;
  int error;
  const char* what;
};

class FaultSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    vfs_ = &FaultVfs::Install();
    ASSERT_TRUE(CreateFolderChain(tmp_.path() + "/template/db"));
    ConfigStore seed;
    ASSERT_TRUE(seed.OpenDatabase(tmp_.path() + "/template/", "Q57"));
    ASSERT_EQ(seed.AddProfile("800", ""), 1);
    ASSERT_EQ(seed.AddProfile("801", ""), 2);
    ASSERT_TRUE(seed.SetActiveProfile(1));
    ASSERT_TRUE(seed.SetConfig(1, "dpi_index", "2"));
    ASSERT_GT(seed.SaveAssignment(Assignment(1, 1, 1, "first")), 0);
    ASSERT_GT(seed.SaveAssignment(Assignment(1, 2, 2, "second")), 0);
    ASSERT_EQ(seed.CreateMacro("one"), 1);
    ASSERT_EQ(seed.CreateMacro("two"), 2);
    ASSERT_TRUE(seed.AddMacroRecords({{0, 1, 1, 0, "Key A Down", 65, 0},
                                      {0, 1, 2, 1, "Key A Up", 65, 20},
                                      {0, 2, 1, 0, "Key B Down", 66, 0}}));
    seed.CloseDatabase();  // everything in the file itself, no log left beside it
    template_ = ConfigStore::DatabasePathFor(tmp_.path() + "/template/", "Q57");
    before_ = Dump(template_);
    ASSERT_NE(before_.find("Key A Up"), std::string::npos);
  }

  // A data folder holding a copy of the template.
  std::string FreshFolder() {
    const std::string folder = tmp_.path() + "/run" + std::to_string(++runs_) + "/";
    CreateFolderChain(folder + "db");
    std::filesystem::copy_file(template_, ConfigStore::DatabasePathFor(folder, "Q57"));
    return folder;
  }

  struct Outcome {
    std::string answer;
    std::string dump;
    bool fired = false;
    bool left_transaction = false;
  };

  // Runs `op` on a fresh copy with `fault` armed for its n-th request (0: none).
  Outcome Run(const Operation& op, const Fault& fault, int n) {
    const std::string folder = FreshFolder();
    Outcome out;
    {
      ConfigStore store;
      if (!op.opens) {
        EXPECT_TRUE(store.OpenDatabase(folder, "Q57"));
        // Pages the opening check read stay cached; dropping them makes the operation read.
        std::lock_guard<std::recursive_mutex> guard(store.Lock());
        sqlite3_db_release_memory(store.Database().Handle());
      }
      if (n > 0) vfs_->Fail(fault.kind, n, fault.error);
      out.answer = op.run(store, folder);
      vfs_->Disarm();
      out.fired = n > 0 && vfs_->Fired();
      std::lock_guard<std::recursive_mutex> guard(store.Lock());
      out.left_transaction = store.Database().InTransaction();
    }
    const std::string path = ConfigStore::DatabasePathFor(folder, "Q57");
    const Rows check = Query(path, "PRAGMA integrity_check");
    out.dump = check == Rows{{"ok"}} ? Dump(path) : "integrity: " + check.at(0).at(0);
    std::filesystem::remove_all(folder);
    return out;
  }

  TempDir tmp_;
  FaultVfs* vfs_ = nullptr;
  std::string template_;
  std::string before_;
  int runs_ = 0;
};

TEST_F(FaultSweep, EveryOperationSurvivesEveryFailingRequest) {
  const bool full = std::getenv("ZQ_FAULT_SWEEP") != nullptr &&
                    std::string(std::getenv("ZQ_FAULT_SWEEP")) == "full";
  std::vector<Fault> faults = {{IoKind::kRead, SQLITE_IOERR_READ, "read: I/O error"},
                               {IoKind::kWrite, SQLITE_FULL, "write: disk full"},
                               {IoKind::kSync, SQLITE_IOERR_FSYNC, "sync: I/O error"},
                               {IoKind::kLock, SQLITE_BUSY, "lock: busy"}};
  if (full) {
    faults.push_back({IoKind::kWrite, SQLITE_IOERR_WRITE, "write: I/O error"});
    faults.push_back({IoKind::kLock, SQLITE_IOERR_LOCK, "lock: I/O error"});
    faults.push_back({IoKind::kRead, SQLITE_BUSY, "read: busy"});
  }
  int injected = 0;
  for (const Operation& op : Operations()) {
    SCOPED_TRACE(op.name);
    const Outcome sound = Run(op, faults[0], 0);
    ASSERT_FALSE(sound.left_transaction);
    ASSERT_EQ(sound.dump.rfind("integrity", 0), std::string::npos) << sound.dump;
    for (const Fault& fault : faults) {
      SCOPED_TRACE(fault.what);
      for (int n = 1;; ++n) {
        SCOPED_TRACE("request " + std::to_string(n));
        const Outcome got = Run(op, fault, n);
        if (!got.fired) {
          // The operation made fewer requests: it ran on a sound disk.
          EXPECT_EQ(got.answer, sound.answer);
          break;
        }
        ++injected;
        EXPECT_FALSE(got.left_transaction);
        EXPECT_TRUE(got.answer == sound.answer || got.answer == op.failed) << got.answer;
        ASSERT_EQ(got.dump.rfind("integrity", 0), std::string::npos) << got.dump;
        if (op.piecewise) continue;  // each of its writes stands alone, as documented
        // Everything that was stored, or exactly what the operation stores.
        EXPECT_TRUE(got.dump == before_ || got.dump == sound.dump) << got.dump;
        if (got.answer != op.failed) {
          EXPECT_EQ(got.dump, sound.dump);
        }
        if (got.answer != sound.answer) {
          EXPECT_EQ(got.dump, before_);
        }
      }
    }
  }
  std::printf("fault sweep: %d failing requests injected into %zu operations\n", injected,
              Operations().size());
}

}  // namespace
}  // namespace zq::test
