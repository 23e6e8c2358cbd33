// Save failures and name matching that only a POSIX file system can stage.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/app_state.h"
#include "archive/zip_builder.h"
#include "platform/name_list.h"
#include "platform/folder_lock.h"
#include "settings/record_lock.h"
#include "settings/settings_file.h"
#include "support/kelvactl_game.h"
#include "support/kelvactl_run.h"
#include "support/scratch_folder.h"
#include "support/settings_bytes.h"

namespace {

class SettingsFilePosix : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    strcpy(app.settings.settingsFolder, scratch.Path().c_str());
  }
  void TearDown() override { ResetAppState(); }
  ScratchFolder scratch;
};

TEST_F(SettingsFilePosix, DiskFullDuringTheWriteLeavesTheOldFileAndNoTemporary) {
  struct stat info;
  if (stat("/dev/full", &info) != 0) GTEST_SKIP() << "no /dev/full";
  ASSERT_TRUE(app.settings.registry.AddMod("Old"));
  ASSERT_TRUE(SaveAppSettings());
  std::string old;
  ASSERT_TRUE(ReadTestFile(scratch.At("Kelva.cfg"), &old));
  ASSERT_TRUE(app.settings.registry.AddMod("New"));

  // Every write to the temporary file fails as on a full disk; this works
  // for root too, unlike a folder without write permission.
  ASSERT_EQ(symlink("/dev/full", scratch.At("Kelva.new").c_str()), 0);
  EXPECT_FALSE(SaveAppSettings());
  std::string now;
  ASSERT_TRUE(ReadTestFile(scratch.At("Kelva.cfg"), &now));
  EXPECT_EQ(now, old);
  EXPECT_NE(lstat(scratch.At("Kelva.new").c_str(), &info), 0) << "the temporary file is removed";

  EXPECT_TRUE(SaveAppSettings());
  ASSERT_TRUE(ReadTestFile(scratch.At("Kelva.cfg"), &now));
  EXPECT_NE(now, old);
}

// In a folder that refuses new files (a user without write permission on
// it, in a child process so that root can be that user) the file is
// written in place; when the disk has no room for the longer content
// (RLIMIT_FSIZE, SIGXFSZ ignored) that fails before any old byte changes.
TEST_F(SettingsFilePosix, InPlaceSaveGetsItsRoomBeforeTouchingTheFile) {
  ASSERT_TRUE(app.settings.registry.AddMod("Old"));
  ASSERT_TRUE(SaveAppSettings());
  std::string old;
  ASSERT_TRUE(ReadTestFile(scratch.At("Kelva.cfg"), &old));
  ASSERT_EQ(chmod(scratch.At("Kelva.cfg").c_str(), 0666), 0);
  ASSERT_EQ(chmod(scratch.Path().c_str(), 0555), 0);
  ASSERT_TRUE(app.settings.registry.AddMod(std::string(200, 'n').c_str()));
  std::string longer;
  SerializeSettings(app.settings, &longer);
  auto saveAsOther = [&](rlim_t limit) {
    pid_t child = fork();
    if (child == 0) {
      if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit size = {limit, limit};
      if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(3);
      _exit(SaveAppSettings() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(saveAsOther(old.size() + 10), 1) << "no room for the longer file";
  std::string now;
  ASSERT_TRUE(ReadTestFile(scratch.At("Kelva.cfg"), &now));
  EXPECT_EQ(now, old);
  EXPECT_EQ(saveAsOther(RLIM_INFINITY), 0);
  ASSERT_TRUE(ReadTestFile(scratch.At("Kelva.cfg"), &now));
  EXPECT_EQ(now, longer);
  EXPECT_FALSE(TestPathExists(scratch.At("Kelva.new")));
  ASSERT_EQ(chmod(scratch.Path().c_str(), 0755), 0);
}

TEST_F(SettingsFilePosix, LinkedFileIsSavedThroughToItsTargetAndKeepsItsMode) {
  ASSERT_TRUE(WriteTestFile(scratch.At("real/shared.cfg"), "old"));
  ASSERT_EQ(chmod(scratch.At("real/shared.cfg").c_str(), 0640), 0);
  ASSERT_EQ(symlink("real/shared.cfg", scratch.At("Kelva.cfg").c_str()), 0);
  ASSERT_TRUE(app.settings.registry.AddMod("Mod"));
  std::string expected;
  SerializeSettings(app.settings, &expected);
  ASSERT_TRUE(SaveAppSettings());

  struct stat info;
  ASSERT_EQ(lstat(scratch.At("Kelva.cfg").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays";
  std::string bytes;
  ASSERT_TRUE(ReadTestFile(scratch.At("real/shared.cfg"), &bytes));
  EXPECT_EQ(bytes, expected);
  ASSERT_EQ(stat(scratch.At("real/shared.cfg").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_FALSE(TestPathExists(scratch.At("real/Kelva.new")));
  EXPECT_FALSE(TestPathExists(scratch.At("Kelva.new")));

  // A plain file keeps its mode across the replacement too.
  ASSERT_EQ(unlink(scratch.At("Kelva.cfg").c_str()), 0);
  ASSERT_TRUE(WriteTestFile(scratch.At("Kelva.cfg"), "old"));
  ASSERT_EQ(chmod(scratch.At("Kelva.cfg").c_str(), 0604), 0);
  ASSERT_TRUE(SaveAppSettings());
  ASSERT_EQ(stat(scratch.At("Kelva.cfg").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0604u);
}

// Two settings folders, one record: the lock is the one beside the file
// a save replaces, so a program on either folder waits for the other.
TEST_F(SettingsFilePosix, LinkedFileIsLockedBesideItsTarget) {
  ASSERT_TRUE(WriteTestFile(scratch.At("real/Kelva.cfg"), ""));
  ASSERT_TRUE(WriteTestFile(scratch.At("linked/placeholder"), ""));
  ASSERT_EQ(symlink("../real/Kelva.cfg", scratch.At("linked/Kelva.cfg").c_str()), 0);
  strcpy(app.settings.settingsFolder, (scratch.At("linked") + "/").c_str());
  ASSERT_EQ(BeginRecordChange(app.settings.settingsFolder, 0), kRecordChangeBegun);
  EXPECT_TRUE(TestPathExists(scratch.At("real/Kelva.lock")));
  EXPECT_FALSE(TestPathExists(scratch.At("linked/Kelva.lock")));
  pid_t child = fork();
  if (child == 0) {
    FolderLock other;
    _exit(AcquireFolderLock(scratch.At("real/Kelva.lock").c_str(), 0, &other) == kFolderBusy ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process finds the lock held";
  EndRecordChange();
}

// The kept versions belong to the record, as its lock does: an original
// replaced through one settings folder is put back by a removal through
// another whose "Kelva.cfg" is a link to the same record, either way round.
TEST(LinkedSettingsFolders, ShareTheRecordsKeptVersions) {
  for (bool removeThroughLink : {true, false}) {
    SCOPED_TRACE(removeThroughLink ? "installed through the folder, removed through the link"
                                   : "installed through the link, removed through the folder");
    KelvactlGame k({"--prompt-on-remove", "no"});
    std::string linked = k.game.scratch.At("linked");
    ASSERT_TRUE(WriteTestFile(linked + "/placeholder", ""));
    ASSERT_EQ(symlink("../settings/Kelva.cfg", (linked + "/Kelva.cfg").c_str()), 0);
    ASSERT_TRUE(WriteTestFile(k.game.Data("Textures/x.dds"), "the original"));
    std::string zip = k.game.WriteOutside("Mod.zip", BuildZip({{"Textures/x.dds", "the mod's own"}}));
    const std::string& installFrom = removeThroughLink ? k.settings : linked;
    const std::string& removeFrom = removeThroughLink ? linked : k.settings;

    ProgramRun installed = RunKelvactlOn(installFrom, {"install", zip, "--replace"});
    ASSERT_EQ(installed.exitCode, 0) << installed.err;
    EXPECT_TRUE(TestPathExists(k.settings + "/Kelva.store"));
    EXPECT_FALSE(TestPathExists(linked + "/Kelva.store"));
    std::string store = RunKelvactlOn(removeFrom, {"store"}).out;
    EXPECT_EQ(store.substr(0, store.find('\n')), "1 kept version of 1 file, 12 bytes");
    ProgramRun removed = RunKelvactlOn(removeFrom, {"remove", "Mod", "--yes"});
    ASSERT_EQ(removed.exitCode, 0) << removed.err;
    std::string bytes = "<absent>";
    ReadTestFile(k.game.Data("Textures/x.dds"), &bytes);
    EXPECT_EQ(bytes, "the original");
    EXPECT_EQ(RunKelvactlOn(installFrom, {"verify"}).out, "all holds\n");
  }
}

TEST_F(SettingsFilePosix, FileNamedInOtherCaseIsReadAndReplaced) {
  ASSERT_TRUE(WriteTestFile(scratch.At("kelva.CFG"),
                            HeaderBytes(0x15000, 0) + Stored("") + Stored("") + Le32(1) + EntryBytes("Mod", 3, {})));
  NameList list;
  EXPECT_EQ(LoadAppSettings(&list), 0x15000u);
  EXPECT_EQ(list.names, std::vector<std::string>{"Mod"});
  ASSERT_TRUE(app.settings.registry.AddMod("Second"));
  ASSERT_TRUE(SaveAppSettings());
  std::string bytes;
  ASSERT_TRUE(ReadTestFile(scratch.At("kelva.CFG"), &bytes));
  EXPECT_EQ(bytes, HeaderBytes(0x15000, 0) + Stored("") + Stored("") + Le32(2) + EntryBytes("Mod", 3, {}) +
                       EntryBytes("Second", 0, {}));
  EXPECT_FALSE(TestPathExists(scratch.At("Kelva.cfg")));
}

}  // namespace
