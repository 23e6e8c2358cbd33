// Placing one file: folders, the identical-file test, Keep/Replace and the
// size count.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "support/data_files_fixture.h"

namespace {

using Names = std::vector<std::string>;

// PlaceFile is given no name, so the file must first be recorded in the current mod. If recording
// fails, the ASSERT leaves this helper before anything is placed, but the calling test runs on.
void Place(const char* name, const std::string& content) {
  ASSERT_TRUE(app.registry.AddFileToCurrent(name));
  app.registry.PlaceFile(app.dataFolder, content.data(), static_cast<uint32_t>(content.size()));
}

// A failed read is reported with its path and does not stop the test.
std::string Content(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(ReadTestFile(path, &bytes)) << path;
  return bytes;
}

TEST(PlaceFile, CreatesFoldersAndWritesNewFiles) {
  DataFilesFixture game;
  ASSERT_TRUE(app.registry.AddMod("Mod"));
  Place("Meshes\\x\\a.nif", "mesh");
  Place("top.esp", "plugin");
  Place("Sound\\empty.wav", "");
  // Each missing level of the path gets its own folder.
  EXPECT_EQ(FoldersBelow(game.Data("")), (Names{"Meshes", "Meshes/x", "Sound"}));
  EXPECT_EQ(Content(game.Data("Meshes/x/a.nif")), "mesh");
  EXPECT_EQ(Content(game.Data("top.esp")), "plugin");
  EXPECT_EQ(Content(game.Data("Sound/empty.wav")), "");
  // 4 bytes of "mesh", 6 of "plugin" and none for the empty file, which is still created.
  EXPECT_EQ(app.registry.Current()->totalSize, 10u);
}

// Answer 0 keeps the old file and 1 replaces it. Equal bytes raise no question, even when both
// files are empty. "abcd" and "abce" have the same length, so size alone cannot settle it, and
// "new" over a longer file shows that no old tail remains.
TEST(PlaceFile, ExistingFiles) {
  struct Case {
    const char* existing;
    const char* incoming;
    int answer;
    int asked;
    const char* result;
  } cases[] = {
      {"same bytes", "same bytes", 1, 0, "same bytes"},
      {"", "", 1, 0, ""},
      {"longer old file", "new", 0, 1, "longer old file"},
      {"longer old file", "new", 1, 1, "new"},
      {"abcd", "abce", 0, 1, "abcd"},
      {"abcd", "abce", 1, 1, "abce"},
      {"", "x", 1, 1, "x"},
  };
  for (const Case& c : cases) {
    DataFilesFixture game;
    KeepOrReplaceAnswer prompt(c.answer);
    WriteTestFile(game.Data("Meshes/a.nif"), c.existing);
    ASSERT_TRUE(app.registry.AddMod("Mod"));
    // Found case-blind, as the file systems of the game do.
    Place("meshes\\A.NIF", c.incoming);
    EXPECT_EQ(prompt.asked, c.asked) << c.existing << " / " << c.incoming;
    // Read under the old spelling: the existing file is reused, whatever the case of the recorded
    // name.
    EXPECT_EQ(Content(game.Data("Meshes/a.nif")), c.result) << c.existing << " / " << c.incoming;
    if (c.asked) {
      // The question shows the name as the mod recorded it, not as the disk spells it.
      EXPECT_EQ(prompt.lastPath, game.dataFolder + "meshes\\A.NIF");
    }
    // The incoming size is counted whether the file was kept, replaced or already identical.
    EXPECT_EQ(app.registry.Current()->totalSize, strlen(c.incoming));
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
  // Set after the file is written, since writing would renew the time. Whole seconds let it
  // compare equal on file systems that store no finer time.
  std::filesystem::last_write_time(game.Data("Textures/big.dds"), written);
  ASSERT_TRUE(app.registry.AddMod("Mod"));
  Place("Textures\\big.dds", big);
  EXPECT_EQ(prompt.asked, 0);
  EXPECT_EQ(std::filesystem::last_write_time(game.Data("Textures/big.dds")), written);
  std::string changed = big;
  changed[299999] = 'f';
  Place("Textures/big.dds", changed);
  EXPECT_EQ(prompt.asked, 1);
  EXPECT_EQ(Content(game.Data("Textures/big.dds")), changed);
}

TEST(PlaceFile, UnwritableTargetsAreSkippedButCounted) {
  DataFilesFixture game;
  // A file where a folder is needed, and a path longer than 255 bytes.
  WriteTestFile(game.Data("Meshes"), "a file, not a folder");
  ASSERT_TRUE(app.registry.AddMod("Mod"));
  Place("Meshes\\a.nif", "abc");
  // The 9 characters of "Textures\\", the 4 of ".dds" and the data folder are taken off 255 and
  // one is added, so the full path has 256. With a folder of 20 characters that makes 223 letters.
  std::string longName = "Textures\\" + std::string(255 - game.dataFolder.size() - 9 - 4 + 1, 't') + ".dds";
  ASSERT_EQ(game.dataFolder.size() + longName.size(), 256u);
  Place(longName.c_str(), "12345");
  EXPECT_EQ(app.registry.Current()->fileCount, 2);
  // 3 and 5 bytes, counted although neither file could be written.
  EXPECT_EQ(app.registry.Current()->totalSize, 8u);
  EXPECT_EQ(FilesBelow(game.Data("")), (Names{"Meshes"}));
  // No "Textures" folder either: the path that is too long is given up before its folder is made.
  EXPECT_EQ(FoldersBelow(game.Data("")), Names{});
}

}  // namespace
