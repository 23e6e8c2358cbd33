// Placing one file: folders, the identical-file test, Keep/Replace, and
// whether the name stays recorded and the size counted.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "datafiles/place_file.h"
#include "support/data_files_fixture.h"

namespace {

using Names = std::vector<std::string>;

PlaceOutcome Place(const char* name, const std::string& content) {
  EXPECT_TRUE(app.settings.registry.AddFileToCurrent(name)) << name;
  return PlaceFile(AppWorkspace(), content.data(), static_cast<uint32_t>(content.size()));
}

std::string Content(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(ReadTestFile(path, &bytes)) << path;
  return bytes;
}

TEST(PlaceFile, CreatesFoldersAndWritesNewFiles) {
  DataFilesFixture game;
  ASSERT_TRUE(app.settings.registry.AddMod("Mod"));
  Place("Meshes\\x\\a.nif", "mesh");
  Place("top.esp", "plugin");
  Place("Sound\\empty.wav", "");
  EXPECT_EQ(FoldersBelow(game.Data("")), (Names{"Meshes", "Meshes/x", "Sound"}));
  EXPECT_EQ(Content(game.Data("Meshes/x/a.nif")), "mesh");
  EXPECT_EQ(Content(game.Data("top.esp")), "plugin");
  EXPECT_EQ(Content(game.Data("Sound/empty.wav")), "");
  EXPECT_EQ(app.settings.registry.Current()->totalSize, 10u);
}

TEST(PlaceFile, ExistingFiles) {
  struct Case {
    const char* existing;
    const char* incoming;
    int answer;
    int asked;
    const char* result;
    PlaceOutcome outcome;
  } cases[] = {
      {"same bytes", "same bytes", 1, 0, "same bytes", kPlaceLeftAsItWas},
      {"", "", 1, 0, "", kPlaceLeftAsItWas},
      {"longer old file", "new", 0, 1, "longer old file", kPlaceLeftAsItWas},
      {"longer old file", "new", 1, 1, "new", kPlaceWritten},
      {"abcd", "abce", 0, 1, "abcd", kPlaceLeftAsItWas},
      {"abcd", "abce", 1, 1, "abce", kPlaceWritten},
      {"", "x", 1, 1, "x", kPlaceWritten},
  };
  // A file left as it was is the mod's only when another entry lists it
  // too; a file written is the mod's in any case.
  for (bool listedElsewhere : {false, true}) {
    for (const Case& c : cases) {
      DataFilesFixture game;
      KeepOrReplaceAnswer prompt(c.answer);
      WriteTestFile(game.Data("Meshes/a.nif"), c.existing);
      if (listedElsewhere) {
        ASSERT_TRUE(app.settings.registry.AddMod("Loose"));
        ASSERT_TRUE(app.settings.registry.AddFileToCurrent("Meshes\\a.nif"));
      }
      ASSERT_TRUE(app.settings.registry.AddMod("Mod"));
      // Found case-blind, as the file systems of the game do.
      EXPECT_EQ(Place("meshes\\A.NIF", c.incoming), c.outcome) << c.existing << " / " << c.incoming;
      EXPECT_EQ(prompt.asked, c.asked) << c.existing << " / " << c.incoming;
      EXPECT_EQ(Content(game.Data("Meshes/a.nif")), c.result) << c.existing << " / " << c.incoming;
      if (c.asked) {
        EXPECT_EQ(prompt.lastPath, game.dataFolder + "meshes\\A.NIF");
      }
      bool kept = c.outcome == kPlaceWritten || listedElsewhere;
      EXPECT_EQ(app.settings.registry.Current()->fileCount, kept ? 1 : 0) << c.existing << " / " << c.incoming;
      EXPECT_EQ(app.settings.registry.Current()->totalSize, kept ? strlen(c.incoming) : 0u);
    }
  }
}

TEST(PlaceFile, LargeIdenticalFileIsNotRewritten) {
  DataFilesFixture game;
  KeepOrReplaceAnswer prompt(1);
  std::string big(300000, 'b');
  big[299999] = 'e';
  WriteTestFile(game.Data("Textures/big.dds"), big);
  // Its bytes would not tell a rewrite; its time would.
  const std::filesystem::file_time_type written = std::chrono::floor<std::chrono::seconds>(
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
  std::filesystem::last_write_time(game.Data("Textures/big.dds"), written);
  ASSERT_TRUE(app.settings.registry.AddMod("Mod"));
  Place("Textures\\big.dds", big);
  EXPECT_EQ(prompt.asked, 0);
  EXPECT_EQ(std::filesystem::last_write_time(game.Data("Textures/big.dds")), written);
  std::string changed = big;
  changed[299999] = 'f';
  Place("Textures/big.dds", changed);
  EXPECT_EQ(prompt.asked, 1);
  EXPECT_EQ(Content(game.Data("Textures/big.dds")), changed);
}

TEST(PlaceFile, UnwritableTargetsAreNeitherRecordedNorCounted) {
  DataFilesFixture game;
  // A file where a folder is needed, a folder where the file goes, and a
  // path longer than 255 bytes.
  WriteTestFile(game.Data("Meshes"), "a file, not a folder");
  std::filesystem::create_directories(game.Data("Icons/i.tga"));
  ASSERT_TRUE(app.settings.registry.AddMod("Mod"));
  EXPECT_EQ(Place("Meshes\\a.nif", "abc"), kPlaceNotWritten);
  EXPECT_EQ(Place("Icons\\i.tga", "icon"), kPlaceNotWritten);
  std::string longName = "Textures\\" + std::string(255 - game.dataFolder.size() - 9 - 4 + 1, 't') + ".dds";
  ASSERT_EQ(game.dataFolder.size() + longName.size(), 256u);
  EXPECT_EQ(Place(longName.c_str(), "12345"), kPlacePathTooLong);
  EXPECT_EQ(Place("Sound\\s.wav", "ok"), kPlaceWritten);
  EXPECT_EQ(app.settings.registry.Current()->fileCount, 1);
  EXPECT_EQ(app.settings.registry.Current()->totalSize, 2u);
  EXPECT_EQ(FilesBelow(game.Data("")), (Names{"Meshes", "Sound/s.wav"}));
  EXPECT_EQ(FoldersBelow(game.Data("")), (Names{"Icons", "Icons/i.tga", "Sound"}));
}

}  // namespace
