// Several programs on one settings folder: kelvactl processes started at
// once all end recorded, and a command that changes the record waits for
// another program's lock and refuses when it is not let go in time, or
// when the record or its lock file is there but cannot be opened.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "archive/zip_builder.h"
#include "platform/files.h"
#include "settings/record_lock.h"
#include "settings/settings_file.h"
#include "support/data_files_fixture.h"
#include "support/kelvactl_game.h"
#include "support/kelvactl_run.h"

namespace {

const char kInUse[] = "kelvactl: the settings folder is in use by another Kelvane program\n";

struct SharedFolder : KelvactlGame {
  std::string Settings() const {
    std::string bytes;
    ReadTestFile(game.scratch.At("settings/Kelva.cfg"), &bytes);
    return bytes;
  }
  // Holds the folder's lock in this process, as another program would.
  bool Hold() {
    strcpy(app.settings.settingsFolder, (settings + "/").c_str());
    return BeginRecordChange(app.settings.settingsFolder, 0) == kRecordChangeBegun;
  }
};

TEST(RecordLock, ConcurrentInstallsAreAllRecorded) {
  SharedFolder shared;
  const int kInstalls = 8;
  std::vector<std::string> zips;
  for (int i = 0; i < kInstalls; ++i) {
    std::string n = std::to_string(i);
    zips.push_back(shared.game.WriteOutside("Mod" + n + ".zip",
                                            BuildZip({{"Meshes/m" + n + ".nif", "mesh " + n},
                                                      {"Mod" + n + ".esp", std::string(20000 + i, 'p')}})));
  }
  std::vector<ProgramRun> runs(kInstalls);
  std::vector<std::thread> threads;
  for (int i = 0; i < kInstalls; ++i) {
    threads.emplace_back([&, i] { runs[i] = shared.Run({"install", zips[i]}); });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kInstalls; ++i) EXPECT_EQ(runs[i].exitCode, 0) << runs[i].err;

  std::string list = shared.Run({"list"}).out;
  for (int i = 0; i < kInstalls; ++i) {
    std::string n = std::to_string(i);
    EXPECT_NE(list.find("Mod" + n + "\t"), std::string::npos) << "Mod" << n << " is not recorded:\n" << list;
    EXPECT_EQ(shared.Run({"info", "Mod" + n}).out, "Meshes\\m" + n + ".nif\nMod" + n + ".esp\n");
  }
}

TEST(RecordLock, HeldLockMakesChangingCommandsWaitThenRefuse) {
  SharedFolder shared;
  std::string zip = shared.game.WriteOutside("Mod.zip", BuildZip({{"Meshes/m.nif", "mesh"}}));
  std::string plugin = shared.game.WriteOutside("game/Data Files/Loose.esp", "plugin");
  ASSERT_EQ(shared.Run({"install", zip}).exitCode, 0);
  const std::string before = shared.Settings();
  ASSERT_TRUE(shared.Hold());

  auto start = std::chrono::steady_clock::now();
  ProgramRun run = shared.Run({"--wait", "1", "rename", "Mod", "Other"});
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, kInUse);
  EXPECT_GE(waited, 0.9);

  const std::vector<std::vector<std::string>> changing = {
      {"rename", "Mod", "Other"},  {"settings", "--prompt-on-remove", "no"},
      {"install", zip, "--name", "Second"}, {"remove", "Mod", "--yes"},
      {"scan", plugin},            {"masters", "--yes"},
  };
  for (const std::vector<std::string>& arguments : changing) {
    SCOPED_TRACE(arguments[0]);
    std::vector<std::string> all = {"--wait", "0"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    run = shared.Run(all);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, kInUse);
  }
  EXPECT_EQ(shared.Settings(), before);
  EXPECT_TRUE(TestPathExists(shared.game.Data("Meshes/m.nif")));
  // Reading needs no lock.
  EXPECT_EQ(shared.Run({"--wait", "0", "list"}).exitCode, 0);
  EXPECT_EQ(shared.Run({"--wait", "0", "settings"}).exitCode, 0);
  EXPECT_EQ(shared.Run({"--wait", "x", "list"}).exitCode, 2);

  // A lock let go during the wait lets the command through. The lock is
  // let go only once the command is known to be waiting: a twin started
  // after it has been refused the lock, and the command still runs.
  std::atomic<bool> starting{false}, ended{false};
  ProgramRun waiting;
  std::thread waiter([&] {
    starting = true;
    waiting = shared.Run({"--wait", "20", "rename", "Mod", "Other"});
    ended = true;
  });
  while (!starting) std::this_thread::yield();
  run = shared.Run({"--wait", "0", "rename", "Mod", "Other"});
  EXPECT_EQ(run.err, kInUse);
  EXPECT_FALSE(ended) << "the waiting command ended before the lock was let go: " << waiting.err;
  EndRecordChange();
  waiter.join();
  EXPECT_EQ(waiting.exitCode, 0) << waiting.err;
  EXPECT_EQ(shared.Run({"info", "Other"}).out, "Meshes\\m.nif\n");
}

// A folder where a file should be: there, and no program can open it as
// a file (natively the read fails, on Windows the open is denied).
TEST(RecordLock, RecordOrLockThatCannotBeOpenedRefusesEveryChange) {
  SharedFolder shared;
  std::string zip = shared.game.WriteOutside("Mod.zip", BuildZip({{"Meshes/m.nif", "mesh"}}));
  std::string plugin = shared.game.WriteOutside("game/Data Files/Loose.esp", "plugin");
  std::string second = shared.game.WriteOutside("Second.zip", BuildZip({{"Meshes/second.nif", "mesh"}}));
  ASSERT_EQ(shared.Run({"install", zip}).exitCode, 0);
  const std::string before = shared.Settings();
  const std::vector<std::vector<std::string>> changing = {
      {"rename", "Mod", "Other"},        {"settings", "--prompt-on-remove", "no"},
      {"install", second},               {"remove", "Mod", "--yes"},
      {"scan", plugin},                  {"masters", "--yes"},
      {"store", "--clear"},
  };
  struct Case {
    const char* name;
    const char* refusal;
  };
  const Case cases[] = {
      {"Kelva.cfg", "kelvactl: the settings file cannot be read; nothing was changed\n"},
      {"Kelva.lock", "kelvactl: the settings folder's Kelva.lock cannot be opened; nothing was changed\n"},
  };
  std::string record = shared.game.scratch.At("settings/Kelva.cfg");
  std::string aside = shared.game.scratch.At("aside.cfg");
  for (const Case& blocked : cases) {
    SCOPED_TRACE(blocked.name);
    std::string path = shared.game.scratch.At(std::string("settings/") + blocked.name);
    bool isRecord = strcmp(blocked.name, "Kelva.cfg") == 0;
    if (isRecord) {
      ASSERT_EQ(rename(record.c_str(), aside.c_str()), 0);
    } else if (TestPathExists(path)) {
      ASSERT_TRUE(RemoveFileAt(path.c_str()));
    }
    ASSERT_TRUE(MakeFolder(path.c_str()));
    for (const std::vector<std::string>& arguments : changing) {
      SCOPED_TRACE(arguments[0]);
      ProgramRun run = shared.Run(arguments);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.err, blocked.refusal);
    }
    ASSERT_TRUE(RemoveEmptyFolder(path.c_str()));
    if (isRecord) {
      ASSERT_EQ(rename(aside.c_str(), record.c_str()), 0);
    }
    EXPECT_EQ(shared.Settings(), before);
    EXPECT_TRUE(TestPathExists(shared.game.Data("Meshes/m.nif")));
    EXPECT_FALSE(TestPathExists(shared.game.Data("Meshes/second.nif")));
  }
  // A lock file that is missing and cannot be made (a folder that takes no
  // new file) is a different matter: the change goes on unlocked, tested
  // with the folder lock itself.
}

}  // namespace
