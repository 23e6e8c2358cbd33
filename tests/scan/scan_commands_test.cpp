// kelvactl scan and kelvactl masters run as a program over a generated
// game; what they recorded is read back from the settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "scan/game_files.h"
#include "settings/settings_file.h"
#include "support/kelvactl_run.h"

namespace {

class ScanCommands : public ::testing::Test {
 protected:
  void SetUp() override { ResetAppState(); }
  void TearDown() override { ResetAppState(); }

  ProgramRun Kelvactl(const std::vector<std::string>& arguments) { return RunKelvactlOn(settings.Path(), arguments); }
  // The settings file as the window would load it at its next start.
  void LoadWritten() {
    ResetAppState();
    strcpy(app.settings.settingsFolder, settings.Path().c_str());
    ASSERT_NE(LoadAppSettings(nullptr), 0u);
  }

  GameFolder game;
  ScratchFolder settings;
};

TEST_F(ScanCommands, ScanRecordsThePluginAndItsFiles) {
  const std::string mesh = GameMesh({"Bark.tga", "missing.dds"});
  game.Put("Sound/FX/Wind.Wav", "wind");
  game.Put("meshes/Trees/Oak.NIF", mesh);
  game.Put("textures/bark.dds", "bark!");
  game.Put("Icons/oak.tga", "o");
  const std::string plugin = GamePlugin({"trees\\oak.nif", "fx\\wind.wav", "oak.tga", "gone.wav", "Trees\\OAK.nif"});
  game.Put("Tree Pack.esp", plugin);

  ProgramRun refused = Kelvactl({"scan", game.At("Tree Pack.esp")});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("game folder"), std::string::npos);

  ASSERT_EQ(Kelvactl({"settings", "--game-folder", game.gameFolder}).exitCode, 0);
  ProgramRun scanned = Kelvactl({"scan", game.At("Tree Pack.esp")});
  EXPECT_EQ(scanned.exitCode, 0) << scanned.err;
  LoadWritten();
  ASSERT_TRUE(app.settings.registry.SelectMod("Tree Pack"));
  EXPECT_EQ(CurrentFiles(), (std::vector<std::string>{"Tree Pack.esp", "Textures\\Bark.dds",
                                                      "Meshes\\trees\\oak.nif", "Sound\\fx\\wind.wav",
                                                      "Icons\\oak.tga"}));
  EXPECT_EQ(TotalSizeOf("Tree Pack"), plugin.size() + 1 + 6 + mesh.size() + 1 + 5 + 2);

  // The name is taken now, ignoring case: one line, exit 1, nothing written.
  std::string before;
  ASSERT_TRUE(ReadTestFile(settings.At("Kelva.cfg"), &before));
  ProgramRun again = Kelvactl({"scan", game.At("Tree Pack.esp"), "--name", "TREE PACK"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(again.err, "kelvactl: a mod named 'TREE PACK' already exists\n");
  EXPECT_EQ(Kelvactl({"scan", game.At("Tree Pack.esp"), "--name", "|Trees"}).exitCode, 1);
  // A name other than the file's own would record a plugin that was not
  // scanned; a base-game entry's name would take that entry's place.
  ProgramRun otherName = Kelvactl({"scan", game.At("Tree Pack.esp"), "--name", "Forest"});
  EXPECT_EQ(otherName.exitCode, 1);
  EXPECT_NE(otherName.err.find("'Forest.esp'"), std::string::npos) << otherName.err;
  game.Put("Tribunal.esp", plugin);
  EXPECT_EQ(Kelvactl({"scan", game.At("Tribunal.esp")}).exitCode, 1);
  ProgramRun unreadable = Kelvactl({"scan", game.At("Missing.esp")});
  EXPECT_EQ(unreadable.exitCode, 1);
  EXPECT_EQ(std::count(unreadable.err.begin(), unreadable.err.end(), '\n'), 1);
  std::string after;
  ASSERT_TRUE(ReadTestFile(settings.At("Kelva.cfg"), &after));
  EXPECT_EQ(after, before);
}

TEST_F(ScanCommands, MastersAsksAndRecordsTheThreeEntries) {
  ASSERT_EQ(Kelvactl({"settings", "--game-folder", game.gameFolder}).exitCode, 0);
  // No master there yet: none is due, and the base game's becomes due
  // when it appears.
  ProgramRun none = Kelvactl({"masters", "--yes"});
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_EQ(none.out, "no master scan is due\n");
  game.Put("Morrowind.esm", GamePlugin({"Fx\\a.wav", "Vo\\b.mp3", "Ab\\c.wav"}));
  game.Put("tribunal.ESM", GamePlugin({"fx\\A.wav", "Cr\\t.wav"}));
  game.Put("Bloodmoon.esm", GamePlugin({"Cr\\T.WAV", "vo\\wolf.wav"}));

  // Without a terminal and without an answer the question gets No.
  ProgramRun declined = Kelvactl({"masters"});
  EXPECT_EQ(declined.exitCode, 0);
  LoadWritten();
  EXPECT_EQ(app.settings.header.baseScanned, 0);
  EXPECT_EQ(app.settings.registry.count, 0);

  ProgramRun scanned = Kelvactl({"masters", "--yes"});
  EXPECT_EQ(scanned.exitCode, 0) << scanned.err;
  LoadWritten();
  EXPECT_EQ(app.settings.header.baseScanned, 1);
  EXPECT_EQ(app.settings.header.tribunalScanned, 1);
  EXPECT_EQ(app.settings.header.bloodmoonScanned, 1);
  EXPECT_EQ(FilesOf("Morrowind"), (std::vector<std::string>{"Morrowind.esm", "Sound\\Fx\\a.wav", "Sound\\Vo\\b.mp3"}));
  EXPECT_EQ(FilesOf("Tribunal"), (std::vector<std::string>{"Tribunal.esm", "Sound\\Cr\\t.wav"}));
  EXPECT_EQ(FilesOf("Bloodmoon"), (std::vector<std::string>{"Bloodmoon.esm", "Sound\\vo\\wolf.wav"}));

  ProgramRun nothingDue = Kelvactl({"masters", "--yes"});
  EXPECT_EQ(nothingDue.exitCode, 0);
  EXPECT_EQ(nothingDue.out, "no master scan is due\n");
}

}  // namespace
