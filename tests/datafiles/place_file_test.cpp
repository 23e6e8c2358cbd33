// Placing one file: folders, the identical-file test, Keep/Replace, and
// whether the name stays recorded and the size counted.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "datafiles/place_file.h"
#include "store/kept_versions.h"
#include "support/data_files_fixture.h"

namespace {

using Names = std::vector<std::string>;

// PlaceBytes gets no name: it works on the file the current mod recorded last, so the name has to
// be added just before. Whether it stays recorded is then up to the outcome.
PlaceOutcome Place(const char* name, const std::string& content) {
  EXPECT_TRUE(app.settings.registry.AddFileToCurrent(name)) << name;
  return PlaceBytes(AppWorkspace(), content.data(), static_cast<uint32_t>(content.size()));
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
  // The folder in between is made as well, and the empty sound gets its folder like any other
  // file.
  EXPECT_EQ(FoldersBelow(game.Data("")), (Names{"Meshes", "Meshes/x", "Sound"}));
  EXPECT_EQ(Content(game.Data("Meshes/x/a.nif")), "mesh");
  EXPECT_EQ(Content(game.Data("top.esp")), "plugin");
  EXPECT_EQ(Content(game.Data("Sound/empty.wav")), "");
  // "mesh" and "plugin" make 4 + 6; the empty file adds 0.
  EXPECT_EQ(app.settings.registry.Current()->totalSize, 10u);
}

TEST(PlaceFile, ExistingFiles) {
  struct Case {
    const char* existing;
    const char* incoming;
    // 1 replaces and 0 keeps. The cases with equal bytes answer 1, though no question is expected.
    // "abcd" and "abce" are equally long, so the size alone cannot tell them apart.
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
        // The other entry has the name in the case it has on disk, while the mod under test spells
        // it differently; the two must still be taken for one file.
        ASSERT_TRUE(app.settings.registry.AddMod("Loose"));
        ASSERT_TRUE(app.settings.registry.AddFileToCurrent("Meshes\\a.nif"));
      }
      ASSERT_TRUE(app.settings.registry.AddMod("Mod"));
      // Found case-blind, as the file systems of the game do.
      EXPECT_EQ(Place("meshes\\A.NIF", c.incoming), c.outcome) << c.existing << " / " << c.incoming;
      EXPECT_EQ(prompt.asked, c.asked) << c.existing << " / " << c.incoming;
      EXPECT_EQ(Content(game.Data("Meshes/a.nif")), c.result) << c.existing << " / " << c.incoming;
      if (c.asked) {
        // The question shows the path as the mod spells it, not as the file on disk is spelled.
        // The data folder's path ends in its separator, so the name is simply appended.
        EXPECT_EQ(prompt.lastPath, game.dataFolder + "meshes\\A.NIF");
      }
      // With "longer old file" kept against "new", the mod has 0 files when nobody else lists the
      // name and 1 when Loose does.
      bool kept = c.outcome == kPlaceWritten || listedElsewhere;
      EXPECT_EQ(app.settings.registry.Current()->fileCount, kept ? 1 : 0) << c.existing << " / " << c.incoming;
      // What counts is the size of the mod's own version, even if the other file stays: 3 for
      // "new", not the 15 bytes on disk.
      EXPECT_EQ(app.settings.registry.Current()->totalSize, kept ? strlen(c.incoming) : 0u);
    }
  }
}

TEST(PlaceFile, LargeIdenticalFileIsNotRewritten) {
  DataFilesFixture game;
  KeepOrReplaceAnswer prompt(1);
  std::string big(300000, 'b');
  // The last byte differs from the rest, and it is the one changed further down, so the comparison
  // has to reach the very end of the file to get both answers right.
  big[299999] = 'e';
  WriteTestFile(game.Data("Textures/big.dds"), big);
  // Its bytes would not tell a rewrite; its time would.
  const std::filesystem::file_time_type written = std::chrono::floor<std::chrono::seconds>(
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
  // Two days back, so a rewrite now could not give the same time, and cut to whole seconds, so
  // that a file system with coarser times gives back the value that was set.
  std::filesystem::last_write_time(game.Data("Textures/big.dds"), written);
  ASSERT_TRUE(app.settings.registry.AddMod("Mod"));
  Place("Textures\\big.dds", big);
  EXPECT_EQ(prompt.asked, 0);
  EXPECT_EQ(std::filesystem::last_write_time(game.Data("Textures/big.dds")), written);
  std::string changed = big;
  changed[299999] = 'f';
  // Same length, only the last byte is new. The count of 1 covers both calls: the first asked
  // nothing.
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
  // "Textures\" has 9 characters and ".dds" 4, and the 1 goes one past the limit. With a data
  // folder path of 40 there are 203 letters t, and 40 + 9 + 203 + 4 is 256.
  std::string longName = "Textures\\" + std::string(255 - game.dataFolder.size() - 9 - 4 + 1, 't') + ".dds";
  ASSERT_EQ(game.dataFolder.size() + longName.size(), 256u);
  EXPECT_EQ(Place(longName.c_str(), "12345"), kPlacePathTooLong);
  // After three failures the same mod still takes a file, and its 2 bytes are the whole sum.
  EXPECT_EQ(Place("Sound\\s.wav", "ok"), kPlaceWritten);
  EXPECT_EQ(app.settings.registry.Current()->fileCount, 1);
  EXPECT_EQ(app.settings.registry.Current()->totalSize, 2u);
  EXPECT_EQ(FilesBelow(game.Data("")), (Names{"Meshes", "Sound/s.wav"}));
  // No Textures folder is listed: the path that is too long is refused before anything is made for
  // it.
  EXPECT_EQ(FoldersBelow(game.Data("")), (Names{"Icons", "Icons/i.tga", "Sound"}));
}

// A version that must go into the store before the file there may change
// (the old one on Replace, the mod's own on Keep over another entry's
// file) and cannot: the file stays, the name is not recorded, and why is
// said.
TEST(PlaceFile, AVersionThatCannotBeKeptLeavesTheFileAndSaysWhy) {
  // Either cause is accepted for the two breaks inside the settings folder; the test does not tie
  // one to each.
  const char* const kFolderCauses[] = {"the store folder could not be made or written in",
                                       "the store folder takes no new file"};
  const struct {
    const char* what;
    int answer;
    bool listedElsewhere;
    // The beginning of the message, up to the colon; the cause comes after it and is checked
    // apart. Keep appears only with another mod's file: without one, keeping drops the mod's name
    // and there is no version to store.
    const char* said;
  } answers[] = {
      {"Replace", 1, false, "its old version could not be kept, so the file there stays as it was: "},
      {"Replace over another mod's file", 1, true, "its old version could not be kept, so the file there stays as it was: "},
      {"Keep over another mod's file", 0, true, "this mod's version could not be kept beside the file kept there: "},
  };
  enum Break { kNoStore, kFileForFolder, kFolderForCopy };
  for (Break broken : {kNoStore, kFileForFolder, kFolderForCopy}) {
    for (const auto& a : answers) {
      SCOPED_TRACE(std::string(a.what) + ", break " + std::to_string(broken));
      DataFilesFixture game;
      WriteTestFile(game.Data("Meshes/a.nif"), "old");
      std::string store = game.scratch.At("settings/Kelva.store");
      if (broken == kNoStore) {
        // A settings folder whose path leaves no room for the store's.
        std::string settings = app.settings.settingsFolder;
        // Padded to 236 characters, and the separator makes 237. The settings path must not be
        // longer than 236, or the subtraction would wrap round to a huge count.
        std::string deep = settings + std::string(236 - settings.size(), 'd') + "\\";
        OpenKeptVersions(&app.settings.kept, deep.c_str());
        // An empty folder name is how a store that could not be opened shows; without it the case
        // would test nothing.
        ASSERT_EQ(app.settings.kept.folder[0], '\0');
      } else if (broken == kFileForFolder) {
        WriteTestFile(store, "a file where the store folder goes");
      } else {
        // Makes the store folder too, but with a folder in the place of a kept copy, so a file of
        // that name cannot be created.
        std::filesystem::create_directories(store + "/00000001.kept");
      }
      if (a.listedElsewhere) {
        ASSERT_TRUE(app.settings.registry.AddMod("Other"));
        ASSERT_TRUE(app.settings.registry.AddFileToCurrent("Meshes\\a.nif"));
      }
      KeepOrReplaceAnswer prompt(a.answer);
      ASSERT_TRUE(app.settings.registry.AddMod("Mod"));
      // Done by hand instead of through Place, which does not pass on the reason.
      ASSERT_TRUE(app.settings.registry.AddFileToCurrent("Meshes\\a.nif"));
      std::string why;
      EXPECT_EQ(PlaceBytes(AppWorkspace(), "new", 3, &why), kPlaceNotKept);
      // The question comes first: only the answer decides which version would have to be kept.
      EXPECT_EQ(prompt.asked, 1);
      EXPECT_EQ(Content(game.Data("Meshes/a.nif")), "old");
      EXPECT_EQ(app.settings.registry.Current()->fileCount, 0);
      EXPECT_EQ(app.settings.registry.Current()->totalSize, 0u);
      // An ASSERT, since substr below would throw on a message shorter than the expected
      // beginning.
      ASSERT_EQ(why.compare(0, strlen(a.said), a.said), 0) << why;
      std::string cause = why.substr(strlen(a.said));
      if (broken == kNoStore) {
        EXPECT_EQ(cause, "there is no store: the settings folder's path is too long for it");
      } else {
        EXPECT_TRUE(cause == kFolderCauses[0] || cause == kFolderCauses[1]) << cause;
      }
      // A copy that failed must not be listed, or the store would name a version it does not have.
      EXPECT_TRUE(app.settings.kept.index.paths.empty());
      if (broken == kFolderForCopy) {
        // Only here is the store a folder that can be looked into. The folder made above is no
        // file, so an empty list means that no half-written copy was left.
        EXPECT_EQ(FilesBelow(store), Names{});
      }
    }
  }
}

}  // namespace
