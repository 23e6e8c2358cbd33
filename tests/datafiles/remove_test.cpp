// Removing a mod: shared files spared, emptied folders removed innermost
// first, missing files passed over, nothing outside the Data Files folder
// or the folder itself touched.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "datafiles/remove.h"
#include "platform/file_faults.h"
#include "platform/paths.h"
#include "support/data_files_fixture.h"

namespace {

using Names = std::vector<std::string>;

// The entry as a settings file may hold it: no rule is applied on loading,
// and a record written by an older install may list a name twice or a base
// game file.
void AddModWithFiles(const char* mod, const Names& files) {
  char** names = static_cast<char**>(malloc(sizeof(char*) * (files.size() + 1)));
  for (size_t i = 0; i < files.size(); ++i) names[i] = strdup(files[i].c_str());
  ASSERT_TRUE(app.settings.registry.AdoptEntry(strdup(mod), names, static_cast<int32_t>(files.size()), 0));
  ASSERT_TRUE(app.settings.registry.SelectMod(mod));
}

void PutFiles(const DataFilesFixture& game, const Names& files) {
  for (const std::string& file : files) ASSERT_TRUE(WriteTestFile(game.Data(file), file));
}

TEST(RemoveCurrent, SparesFilesOtherEntriesList) {
  DataFilesFixture game;
  PutFiles(game, {"Sound/Fx/a.wav", "Meshes/a.nif", "Meshes/own.nif", "Textures/t.dds"});
  AddModWithFiles("Morrowind", {"Sound\\Fx\\a.wav"});
  AddModWithFiles("Other", {"meshes\\A.nif"});
  AddModWithFiles("Mod", {"Sound\\Fx\\a.wav", "Meshes\\a.nif", "Meshes\\own.nif", "Textures\\t.dds"});
  ASSERT_TRUE(RemoveCurrent(AppWorkspace()));
  EXPECT_EQ(FilesBelow(game.Data("")), (Names{"Meshes/a.nif", "Sound/Fx/a.wav"}));
  EXPECT_EQ(FoldersBelow(game.Data("")), (Names{"Meshes", "Sound", "Sound/Fx"}));
  EXPECT_EQ(app.settings.registry.count, 2);
  EXPECT_EQ(app.settings.registry.current, -1);
  EXPECT_FALSE(RemoveCurrent(AppWorkspace()));
}

TEST(RemoveCurrent, RemovesEmptiedFoldersInnermostFirst) {
  struct Case {
    Names onDisk;
    Names emptyFolders;
    Names mod;
    Names filesLeft;
    Names foldersLeft;
  } cases[] = {
      // The whole chain goes only when the innermost folder goes first.
      {{"Meshes/x/y/a.nif"}, {}, {"Meshes\\x\\y\\a.nif"}, {}, {}},
      {{"Meshes/x/y/a.nif", "Meshes/keep.nif"}, {}, {"Meshes\\x\\y\\a.nif"}, {"Meshes/keep.nif"}, {"Meshes"}},
      {{"Meshes/x/y/a.nif", "Meshes/x/y/b.nif"}, {}, {"Meshes\\x\\y\\a.nif"}, {"Meshes/x/y/b.nif"},
       {"Meshes", "Meshes/x", "Meshes/x/y"}},
      // Already missing: passed over, its empty folders still go.
      {{}, {"Meshes/gone"}, {"Meshes\\gone\\a.nif", "Foo.esp"}, {}, {}},
      // The same name twice: deleted once, the second attempt fails quietly.
      {{"Meshes/a.nif"}, {}, {"Meshes\\a.nif", "meshes\\A.NIF"}, {}, {}},
      // A plugin at the top: no folder removal at all.
      {{"Foo.esp", "Bar.esp"}, {}, {"Foo.esp"}, {"Bar.esp"}, {}},
  };
  for (const Case& c : cases) {
    DataFilesFixture game;
    PutFiles(game, c.onDisk);
    for (const std::string& folder : c.emptyFolders) std::filesystem::create_directories(game.Data(folder));
    AddModWithFiles("Mod", c.mod);
    ASSERT_TRUE(RemoveCurrent(AppWorkspace()));
    EXPECT_EQ(FilesBelow(game.Data("")), c.filesLeft) << c.mod[0];
    EXPECT_EQ(FoldersBelow(game.Data("")), c.foldersLeft) << c.mod[0];
    EXPECT_TRUE(TestPathExists(game.Data(""))) << c.mod[0];
  }
}

TEST(RemoveCurrent, NeverReachesOutsideOrRemovesDataFilesItself) {
  DataFilesFixture game;
  game.WriteOutside("game/Morrowind.exe", "the game");
  std::string longName = "Meshes\\" + std::string(256 - game.dataFolder.size() - 7 - 4, 'l') + ".nif";
  ASSERT_EQ(game.dataFolder.size() + longName.size(), 256u);
  PutFiles(game, {"x.esp"});
  // Names as a settings file may hold them: no rule was applied on loading.
  char* names[] = {strdup("..\\Morrowind.exe"), strdup(".\\x.esp"), strdup(longName.c_str())};
  char** files = static_cast<char**>(malloc(sizeof names));
  memcpy(files, names, sizeof names);
  ASSERT_TRUE(app.settings.registry.AdoptEntry(strdup("Loaded"), files, 3, 0));
  ASSERT_TRUE(app.settings.registry.SelectMod("Loaded"));
  ASSERT_TRUE(RemoveCurrent(AppWorkspace()));
  EXPECT_TRUE(TestPathExists(game.scratch.At("game/Morrowind.exe")));
  EXPECT_FALSE(TestPathExists(game.Data("x.esp")));
  EXPECT_TRUE(TestPathExists(game.Data("")));
  EXPECT_EQ(app.settings.registry.count, 0);
}

// A file that would not go (in use, read-only, locked: here its deletion is
// made to fail) stays recorded for its mod, which stays with what is left.
TEST(RemoveCurrent, AFileThatWouldNotGoStaysRecordedForItsMod) {
  DataFilesFixture game;
  PutFiles(game, {"Meshes/Mod/a.nif", "Meshes/Mod/b.nif"});
  AddModWithFiles("Mod", {"Meshes\\Mod\\a.nif", "Meshes\\Mod\\b.nif"});
  app.settings.registry.Current()->totalSize = 1000;
  std::vector<std::string> stayed;
  StartCountingFileOperations(1);  // the first deletion
  bool removed = RemoveCurrent(AppWorkspace(), &stayed);
  StopCountingFileOperations();
  ASSERT_TRUE(removed);
  EXPECT_EQ(stayed, Names{"Meshes\\Mod\\a.nif"});
  EXPECT_EQ(FilesBelow(game.Data("")), Names{"Meshes/Mod/a.nif"});
  ASSERT_TRUE(app.settings.registry.SelectMod("Mod"));
  EXPECT_EQ(RecordedFiles(), Names{"Meshes\\Mod\\a.nif"});
  EXPECT_EQ(app.settings.registry.Current()->totalSize, strlen("Meshes/Mod/a.nif"));
}

TEST(RemoveCurrent, RefusesAFolderThatLeavesNoRoomForAPath) {
  DataFilesFixture game;
  PutFiles(game, {"a.esp"});
  AddModWithFiles("Mod", {"a.esp"});
  std::string tooLong = game.dataFolder + std::string(kPathCapacity - game.dataFolder.size(), 'd');
  Workspace workspace = AppWorkspace();
  workspace.dataFolder = tooLong.c_str();
  EXPECT_FALSE(RemoveCurrent(workspace));
  EXPECT_EQ(app.settings.registry.count, 1);
  EXPECT_STREQ(app.settings.registry.Current()->name, "Mod");
  EXPECT_TRUE(TestPathExists(game.Data("a.esp")));
}

TEST(RemoveCurrent, DropsTheEntryLikeForget) {
  DataFilesFixture game;
  PutFiles(game, {"a.esp", "b.esp", "c.esp"});
  AddModWithFiles("A", {"a.esp"});
  AddModWithFiles("B", {"b.esp"});
  AddModWithFiles("C", {"c.esp", "a.esp"});
  ASSERT_TRUE(app.settings.registry.SelectMod("A"));
  ASSERT_TRUE(RemoveCurrent(AppWorkspace()));
  // a.esp is C's too; C now sits in the first slot and still protects it.
  EXPECT_EQ(FilesBelow(game.Data("")), (Names{"a.esp", "b.esp", "c.esp"}));
  ASSERT_EQ(app.settings.registry.count, 2);
  EXPECT_STREQ(app.settings.registry.items[0].name, "C");
  EXPECT_STREQ(app.settings.registry.items[1].name, "B");
  EXPECT_EQ(app.settings.registry.current, -1);
  ASSERT_TRUE(app.settings.registry.SelectMod("B"));
  ASSERT_TRUE(RemoveCurrent(AppWorkspace()));
  ASSERT_TRUE(app.settings.registry.SelectMod("C"));
  ASSERT_TRUE(RemoveCurrent(AppWorkspace()));
  EXPECT_EQ(FilesBelow(game.Data("")), Names{});
}

}  // namespace
