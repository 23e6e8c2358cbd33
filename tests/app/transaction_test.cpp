// A change as one transaction, on both systems: a save that fails undoes
// the install or the removal whole, and a journal a killed command left is
// undone or completed by whoever takes the lock next.
#include "app/transaction.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "archive/install_archive.h"
#include "archive/zip_builder.h"
#include "datafiles/remove.h"
#include "platform/prompts.h"
#include "settings/record_lock.h"
#include "settings/settings_file.h"
#include "support/data_files_fixture.h"

namespace {

using Names = std::vector<std::string>;

// A game with one loose original, a settings folder holding its record,
// and an archive that replaces the original and brings files of its own.
struct TransactionGame {
  DataFilesFixture game;
  std::string settings = game.scratch.At("settings");
  std::string zip;

  TransactionGame() {
    std::filesystem::create_directories(settings);
    strcpy(app.settings.settingsFolder, (settings + "/").c_str());
    EXPECT_TRUE(WriteTestFile(game.Data("Meshes/a.nif"), "the original"));
    EXPECT_TRUE(SaveSettings(&app.settings));
    LoadSettings(&app.settings, nullptr);
    zip = game.WriteOutside("mod.zip", BuildZip({{"Meshes/a.nif", "the mod's version"},
                                                 {"Meshes/Deep/b.nif", "the mod's own"},
                                                 {"Mod.esp", "plugin"}}));
  }

  std::string Record() const {
    std::string bytes;
    ReadTestFile(settings + "/Kelva.cfg", &bytes);
    return bytes;
  }
  std::string Content(const std::string& relative) const {
    std::string bytes;
    return ReadTestFile(game.Data(relative), &bytes) ? bytes : "<absent>";
  }
  // Installs the archive as "Mod" in a transaction, replacing what differs.
  InstallOutcome Install(Transaction* transaction) {
    EXPECT_TRUE(BeginTransaction(transaction, kChangeInstall, "Mod"));
    InstallReport report;
    return InstallArchive(transaction->workspace, zip.c_str(), "Mod", &report);
  }
  // What makes the record's save fail: a folder where its temporary file
  // goes; on Windows (which then writes in place) the record held open by
  // another handle that shares neither writing nor deleting.
  void BlockTheSave() {
#ifdef _WIN32
    held = CreateFileA((settings + "\\Kelva.cfg").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
#else
    std::filesystem::create_directories(settings + "/Kelva.new");
#endif
  }
  void UnblockTheSave() {
#ifdef _WIN32
    CloseHandle(held);
#else
    std::filesystem::remove(settings + "/Kelva.new");
#endif
  }
#ifdef _WIN32
  HANDLE held = INVALID_HANDLE_VALUE;
#endif
};

TEST(Transaction, AnInstallWhoseSaveFailsIsUndoneWhole) {
  TransactionGame world;
  KeepOrReplaceAnswer replace(kReplaceFile);
  std::string before = world.Record();
  Transaction transaction;
  ASSERT_EQ(world.Install(&transaction), kInstallDone);
  EXPECT_EQ(world.Content("Meshes/a.nif"), "the mod's version");
  world.BlockTheSave();
  EXPECT_EQ(CommitTransaction(&transaction), kUndone);
  world.UnblockTheSave();
  EXPECT_EQ(world.Record(), before);
  EXPECT_EQ(FilesBelow(world.game.Data("")), Names{"Meshes/a.nif"});
  EXPECT_EQ(FoldersBelow(world.game.Data("")), Names{"Meshes"});
  EXPECT_EQ(world.Content("Meshes/a.nif"), "the original");
  EXPECT_FALSE(app.settings.registry.SelectMod("Mod")) << "the record in memory is the saved one again";
  EXPECT_FALSE(TestPathExists(world.settings + "/Kelva.jnl"));
  EXPECT_FALSE(TestPathExists(world.settings + "/Kelva.store")) << "the kept original went with the undo";
}

TEST(Transaction, ARemovalWhoseSaveFailsChangesNothing) {
  TransactionGame world;
  KeepOrReplaceAnswer replace(kReplaceFile);
  Transaction install;
  ASSERT_EQ(world.Install(&install), kInstallDone);
  ASSERT_EQ(CommitTransaction(&install), kCommitted);
  std::string before = world.Record();
  Names files = FilesBelow(world.game.Data(""));

  Transaction removal;
  ASSERT_TRUE(BeginTransaction(&removal, kChangeRemoval, "Mod"));
  ASSERT_TRUE(app.settings.registry.SelectMod("Mod"));
  ASSERT_TRUE(RemoveCurrent(removal.workspace));
  world.BlockTheSave();
  EXPECT_EQ(CommitTransaction(&removal), kUndone);
  EXPECT_EQ(world.Record(), before);
  EXPECT_EQ(FilesBelow(world.game.Data("")), files);
  EXPECT_EQ(world.Content("Meshes/a.nif"), "the mod's version");

  // Unblocked, the same removal goes through and puts the original back.
  world.UnblockTheSave();
  Transaction again;
  ASSERT_TRUE(BeginTransaction(&again, kChangeRemoval, "Mod"));
  ASSERT_TRUE(app.settings.registry.SelectMod("Mod"));
  ASSERT_TRUE(RemoveCurrent(again.workspace));
  EXPECT_EQ(CommitTransaction(&again), kCommitted);
  EXPECT_EQ(FilesBelow(world.game.Data("")), Names{"Meshes/a.nif"});
  EXPECT_EQ(world.Content("Meshes/a.nif"), "the original");
}

// A command killed half way leaves its journal; the next program to take
// the lock undoes it. (That a committed one is completed, and kills at every
// moment of every command, are the kill test's: all_or_nothing_test_posix.)
TEST(Transaction, TheNextToTakeTheLockUndoesWhatAKillLeftHalfDone) {
  TransactionGame world;
  KeepOrReplaceAnswer replace(kReplaceFile);
  std::string before = world.Record();
  {
    Transaction killed;
    ASSERT_EQ(world.Install(&killed), kInstallDone);
    // Killed here: the journal stays as written, nothing is committed.
    fclose(killed.journal.file);
    killed.journal.file = nullptr;
  }
  ASSERT_TRUE(TestPathExists(world.settings + "/Kelva.jnl"));
  EXPECT_TRUE(InterruptedChangeFound(app.settings.settingsFolder));
  ASSERT_EQ(BeginRecordChange(app.settings.settingsFolder, 0), kRecordChangeBegun);
  EndRecordChange();
  EXPECT_FALSE(TestPathExists(world.settings + "/Kelva.jnl"));
  EXPECT_EQ(world.Record(), before);
  EXPECT_EQ(FilesBelow(world.game.Data("")), Names{"Meshes/a.nif"});
  EXPECT_EQ(world.Content("Meshes/a.nif"), "the original");
}

// Killed between finding a file there (where it meant to make one) and
// saying so: the file was there before the change began, and stays.
TEST(Transaction, AFileThatWasThereBeforeTheChangeIsNeverTakenForItsOwn) {
  TransactionGame world;
  std::string before = world.Record();
  {
    Transaction killed;
    ASSERT_TRUE(BeginTransaction(&killed, kChangeInstall, "Mod"));
    ASSERT_TRUE(NoteChange(killed.workspace.journal, kStepCreated, world.game.Data("Meshes/a.nif").c_str()));
    fclose(killed.journal.file);
    killed.journal.file = nullptr;
  }
  ASSERT_EQ(BeginRecordChange(app.settings.settingsFolder, 0), kRecordChangeBegun);
  EndRecordChange();
  EXPECT_EQ(world.Content("Meshes/a.nif"), "the original");
  EXPECT_EQ(world.Record(), before);
}

}  // namespace
