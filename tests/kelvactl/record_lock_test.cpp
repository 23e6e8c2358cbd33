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
#include "platform/byte_reader.h"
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

// Every command that only reads the record, over the mod "Mod".
std::vector<std::vector<std::string>> ReadingCommands(const SharedFolder& shared) {
  std::string plugin = shared.game.WriteOutside("game/Data Files/Loose.esp", "plugin");
  return {
      {"list"},           {"info", "Mod"},      {"dump"},
      {"dump", "--json"}, {"settings"},         {"conflicts"},
      {"verify"},         {"store"},            {"remove", "Mod", "--dry-run"},
      {"archive", "Mod", shared.game.scratch.At("out.zip")},
      {"scan-archive", plugin, shared.game.scratch.At("scanned.zip")},
  };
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
    // A command that only reads needs no lock, but shows nothing of a
    // record it cannot read: an empty list would say there are no mods.
    for (const std::vector<std::string>& arguments : ReadingCommands(shared)) {
      SCOPED_TRACE(arguments[0]);
      ProgramRun run = shared.Run(arguments);
      EXPECT_EQ(run.exitCode, isRecord ? 1 : 0) << run.err;
      if (isRecord) {
        EXPECT_EQ(run.err, "kelvactl: the settings file cannot be read\n");
        EXPECT_EQ(run.out, "");
      }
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

// A record damaged part way (the first mod's file count far beyond the
// data) is a record that cannot be read: read as far as it goes, it would
// list nothing, and the next save would drop the intact mods after it.
TEST(RecordLock, DamagedRecordRefusesEveryCommandAndStaysAsItIs) {
  SharedFolder shared;
  std::string plugin = shared.game.WriteOutside("game/Data Files/Loose.esp", "plugin");
  for (const char* name : {"Mod", "Second", "Third"}) {
    std::string zip = shared.game.WriteOutside(std::string(name) + ".zip",
                                               BuildZip({{std::string("Meshes/") + name + ".nif", name}}));
    ASSERT_EQ(shared.Run({"install", zip}).exitCode, 0);
  }
  std::string bytes = shared.Settings();
  // The header, the two folders, the entry count, then "Mod": its name,
  // its totalSize and its file count.
  size_t at = 136;
  for (int folder = 0; folder < 2; ++folder) at += 4 + LoadLittleEndian32(reinterpret_cast<const unsigned char*>(&bytes[at]));
  at += 4;
  ASSERT_EQ(bytes.substr(at, 7), std::string("\x03\0\0\0Mod", 7));
  at += 4 + 3 + 4;
  ASSERT_EQ(bytes.substr(at, 4), std::string("\x01\0\0\0", 4));
  bytes.replace(at, 4, "\xff\xff\xff\x7f");
  ASSERT_TRUE(WriteTestFile(shared.game.scratch.At("settings/Kelva.cfg"), bytes));
  const std::vector<std::string> dataBefore = FilesBelow(shared.game.scratch.At("game"));

  std::string zip = shared.game.WriteOutside("New.zip", BuildZip({{"Meshes/new.nif", "new"}}));
  const std::vector<std::vector<std::string>> changing = {
      {"rename", "Second", "Other"},   {"settings", "--prompt-on-remove", "no"},
      {"install", zip},                {"remove", "Second", "--yes"},
      {"scan", plugin},                {"masters", "--yes"},
      {"store", "--clear"},
  };
  for (const std::vector<std::string>& arguments : changing) {
    SCOPED_TRACE(arguments[0]);
    ProgramRun run = shared.Run(arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "kelvactl: the settings file is damaged; nothing was changed\n");
  }
  for (const std::vector<std::string>& arguments : ReadingCommands(shared)) {
    SCOPED_TRACE(arguments[0]);
    ProgramRun run = shared.Run(arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "kelvactl: the settings file is damaged\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(shared.Settings(), bytes);
  EXPECT_EQ(FilesBelow(shared.game.scratch.At("game")), dataBefore);
  EXPECT_FALSE(TestPathExists(shared.game.scratch.At("out.zip")));
}

}  // namespace
